// bench-soundfont: the cost of loading the General MIDI SoundFont when the show's music opens,
// with FluidSynth's dynamic sample loading (what the sound layer does) against loading every
// sample at once (the anchor), and the first note after each (a dynamic load pays for its
// samples there). Each figure is the median of 5 runs, as a ratio against the anchor.
#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* FindSoundFont() {
  if (const char* chosen = std::getenv("LUMIVPRO_SOUNDFONT"); chosen && *chosen) return chosen;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (std::filesystem::is_regular_file(path)) return path;
  return nullptr;
}

void Quiet(int, const char*, void*) {}

struct Times {
  double load = 0, firstNote = 0;
};

Times LoadOnce(const char* font, bool dynamic) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", dynamic ? 1 : 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  Times times;
  auto start = Clock::now();
  if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) std::abort();
  times.load = std::chrono::duration<double>(Clock::now() - start).count();
  float buffer[2 * 512];
  start = Clock::now();
  fluid_synth_noteon(synth, 0, 60, 100);
  fluid_synth_write_float(synth, 512, buffer, 0, 2, buffer, 1, 2);
  times.firstNote = std::chrono::duration<double>(Clock::now() - start).count();
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return times;
}

Times Median(const char* font, bool dynamic) {
  std::vector<double> loads, notes;
  for (int i = 0; i < 5; ++i) {
    Times t = LoadOnce(font, dynamic);
    loads.push_back(t.load);
    notes.push_back(t.firstNote);
  }
  std::sort(loads.begin(), loads.end());
  std::sort(notes.begin(), notes.end());
  return {loads[2], notes[2]};
}

}  // namespace

int main() {
  const char* font = FindSoundFont();
  if (!font) {
    std::printf("bench-soundfont: no General MIDI SoundFont installed (fluid-soundfont-gm); nothing to measure\n");
    return 0;
  }
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, Quiet, nullptr);
  std::printf("bench-soundfont: %s\n", font);
  Times whole = Median(font, false), dynamic = Median(font, true);
  std::printf("anchor: loading every sample                            1.00\n");
  std::printf("loading with samples read when a note needs them       %6.3f x anchor\n", dynamic.load / whole.load);
  std::printf("first note after that (its samples read then)          %6.3f x anchor\n", dynamic.firstNote / whole.load);
  std::printf("first note after the whole load                        %6.3f x anchor\n", whole.firstNote / whole.load);
  return 0;
}
