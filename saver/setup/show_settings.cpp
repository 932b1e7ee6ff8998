/*
 * Does the arithmetic behind the delay bar and the volume sliders, and tells whether a show has
 * unsaved edits. The key functions return a new value for the caller to apply, or nothing for a
 * key they do not handle. RememberSaved takes the snapshot that ShowChanged compares with, and
 * both build the header lines through one helper, so the two line up entry by entry.
 */
#include "show_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace saver::setup {

int DelayShown(int slideDelay) { return slideDelay == 0 ? 1000 : slideDelay; }

std::optional<int> DelayAfterKey(int delay, char key) {
  int next;
  if (key == '+') next = delay + 500;
  else if (key == '-') next = delay - 500;
  else if (key >= '0' && key <= '9') next = (key - '0') * 3000;
  else return std::nullopt;
  // The clamp matters for digits too: '0' gives 0 and comes out as 100, while '9' gives 27000.
  return std::clamp(next, kDelayMin, kDelayMax);
}

std::string DelaySeconds(int delay) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", delay / 1000.0);
  return buffer;
}

int VolumeAtTwips(int twips) {
  // The top snaps to full: 1984 twips give 64976, but 1985 give 65008 and so return 65500.
  long volume = long(twips) * 655 / 20;
  if (volume > 65000) return 65500;
  if (volume < 0) return 0;
  return int(volume);
}

// 65500 maps back to 2000 twips, not to the slider's end at 2075.
int TwipsOfVolume(int volume) { return std::clamp(int(long(volume) * 20 / 655), 0, kSliderTwips); }

int VolumePercent(int volume) { return volume / 655; }

std::optional<int> LevelAfterKey(int twips, char key, int twipsPerPixel) {
  if (key == '+') return std::min(twips + twipsPerPixel, kSliderTwips);
  if (key == '-') return std::max(twips - twipsPerPixel, 0);
  if (key >= '0' && key <= '9') return (key - '0') * 200;
  return std::nullopt;
}

namespace {

std::array<std::string, 9> HeaderLines(const ShowHeader& h) {
  return {h.Description,
          h.MidiFolder,
          h.MidiFile,
          std::to_string(h.SlideDelay),
          std::to_string(h.UseOverlay),
          std::to_string(h.PlayWaves),
          std::to_string(h.PlayMidi),
          std::to_string(h.MidiRepeat),
          std::to_string(h.UseTransitions)};
}

}  // namespace

bool ShowChanged(const Show& show) {
  if (show.slides != show.SlideCopy) return true;
  std::array<std::string, 9> lines = HeaderLines(show.header);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != show.HeaderCopy[i]) return true;
  return false;
}

void RememberSaved(Show& show) {
  show.SlideCopy = show.slides;
  std::array<std::string, 9> lines = HeaderLines(show.header);
  std::copy(lines.begin(), lines.end(), show.HeaderCopy.begin());
}

}  // namespace saver::setup
