/*
 * Turns a ShowFields into lines of text, where only its position tells what a line means. Record
 * flattens one slide into its lines, and WriteShowFile puts the header before them and an empty
 * record after. Adding, dropping or moving an entry shifts everything that follows.
 */
#include "show_writer.h"

#include <fstream>

namespace demo {
namespace {

// Has to equal the number of strings Record returns, blanks included.
constexpr int kFieldsPerSlide = 26;

// The header writes its switches as -1 and 0, the slide records as True and False.
const char* Flag(bool on) { return on ? "-1" : "0"; }
const char* Truth(bool on) { return on ? "True" : "False"; }

std::vector<std::string> Record(const SlideFields& s) {
  return {s.imagePath,
          s.imageFile,
          s.wavePath,
          s.waveFile,
          std::to_string(s.effectNumber),
          std::to_string(s.effectDelay),
          std::to_string(s.effectGrain),
          Truth(s.clearFirst),
          Truth(s.imageAreaOnly),
          s.overlayText,
          s.overlayFont,
          s.overlayColor,
          std::to_string(s.overlayFontSize),
          std::to_string(s.overlayMode),
          std::to_string(s.overlayAngle),
          std::to_string(s.overlayDelay),
          Truth(s.overlayShadow),
          "",
          s.position,
          "", "", "",  // measured times, filled in by the player
          s.timeOffset,
          "", "", ""};
}

}  // namespace

bool WriteShowFile(const std::string& path, const ShowFields& show) {
  std::vector<std::string> lines = {show.description, show.midiFolder, show.midiFile,
                                    std::to_string(show.slideDelay), Flag(show.useOverlay), Flag(show.playWaves),
                                    Flag(show.playMidi), Flag(show.midiRepeat), Flag(show.useTransitions), "", ""};
  for (const SlideFields& slide : show.slides)
    for (std::string& field : Record(slide)) lines.push_back(std::move(field));
  lines.insert(lines.end(), kFieldsPerSlide, "");
  // Binary mode keeps the platform from translating the explicit CR LF.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << "\r\n";
  return static_cast<bool>(file);
}

}  // namespace demo
