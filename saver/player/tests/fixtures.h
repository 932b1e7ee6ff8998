#pragma once
// Small shows for the player's tests: solid-colour pictures, a tiny MIDI file, and a program
// state with the slides wanted, in a temporary folder.
#include <app/state.h>

#include <filesystem>
#include <string>

namespace saver::testing {

struct TempFolder {
  TempFolder();
  ~TempFolder();
  std::filesystem::path path;
  std::string Prefix() const { return path.string() + "/"; }
};

// A 24-bit BMP of one colour (0xRRGGBB).
void WriteSolidBmp(const std::filesystem::path& file, int width, int height, uint32_t rgb);
// A 16-bit PNG of black pixels whose every row is Paeth-filtered: a tiny file that takes long to
// decode, for a slow picture.
void WriteSlowPng(const std::filesystem::path& file, int width, int height);
// A format-0 MIDI file with one short note.
void WriteTinyMidi(const std::filesystem::path& file);

// A slide with a picture in `folder`, "NO EFFECT"-free defaults: the given position and effect.
Slide PictureSlide(const std::string& folder, const std::string& file, const std::string& position = "Ctr",
                   const std::string& effect = "1");

// A state with these slides plus the spare row, transitions on, overlay off, no sound.
ProgramState StateWith(const std::string& programFolder, std::vector<Slide> slides, int slideDelay = 1000);

}  // namespace saver::testing
