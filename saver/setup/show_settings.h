#pragma once
// The arithmetic of the show-wide controls and the change check, without widgets.
#include <show/show.h>

#include <optional>

namespace saver::setup {

inline constexpr int kDelayMin = 100, kDelayMax = 30000, kDelaySmallStep = 50, kDelayLargeStep = 500;
// A slide delay read as 0 means one second.
int DelayShown(int slideDelay);
// The delay bar's keys: '+' adds 500, '-' takes 500 off, a digit n sets n x 3000, clamped to
// 100..30000; nothing for any other key.
std::optional<int> DelayAfterKey(int delay, char key);
// The delay label: the delay in seconds.
std::string DelaySeconds(int delay);

// The volume sliders measure in twips: 0..2075 across the slider.
inline constexpr int kSliderTwips = 2075;
int VolumeAtTwips(int twips);          // x * 655 \ 20, above 65000 -> 65500, below 0 -> 0
int TwipsOfVolume(int volume);         // where the level bar ends for a volume
int VolumePercent(int volume);         // volume \ 655, what the "Vol" label shows
// The slider's keys, on the level's position in twips: '+' / '-' one pixel (`twipsPerPixel`)
// up or down, a digit n gives n x 200; nothing for any other key.
std::optional<int> LevelAfterKey(int twips, char key, int twipsPerPixel);

// True when the slides or the header differ from what was last read or saved.
bool ShowChanged(const Show& show);
// After a save: what was written becomes what the change check compares with.
void RememberSaved(Show& show);

}  // namespace saver::setup
