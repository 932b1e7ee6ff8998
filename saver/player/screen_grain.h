#pragma once
// Transitions count their frames in grain steps over the rectangle they animate, so a show made
// on a 640x480 screen would take several times as many frames on today's screens. ScreenGrain
// gives the grain to pass to DOEFFECT on a larger screen so that the effect draws about as many
// frames as it did at 640x480.
#include <cstdint>

namespace saver {

inline constexpr int kMadeForWidth = 640;
inline constexpr int kMadeForHeight = 480;

// `effect` is the library's number (after EffectMap). A screen no larger than 640x480 along the
// axis the effect's frames follow, a grain below 1 and effects whose frame count does not
// depend on the screen keep `grain`.
int16_t ScreenGrain(int effect, int16_t grain, int screenWidth, int screenHeight);

}  // namespace saver
