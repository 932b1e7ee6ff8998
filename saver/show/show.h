#pragma once
// The slide show held in memory: the show header and the slide table of 26 text fields per
// slide, rows 0..N, where row N is the editor's spare empty row (so N is the slide count).
// HeaderCopy and SlideCopy keep what was last read, for the setup window's change check.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace saver {

inline constexpr std::size_t kSlideFields = 26;
inline constexpr std::size_t kHeaderLines = 11;

using Slide = std::array<std::string, kSlideFields>;

// Field numbers of a slide: slide[field::Position].
namespace field {
enum : std::size_t {
  ImagePath = 0,
  ImageFile,
  WavePath,
  WaveFile,
  EffectNumber,
  EffectDelay,
  EffectGrain,
  ClearFirst,
  ImageAreaOnly,
  OverlayText,
  OverlayFont,
  OverlayColor,
  OverlayFontSize,
  OverlayMode,
  OverlayAngle,
  OverlayDelay,
  OverlayShadow,
  Field17,
  Position,
  LoadTime,
  EffectTime,
  OverlayTime,
  TimeOffset,
  Field23,
  Field24,
  Field25,
};
}  // namespace field

// The field's name ("ImagePath", ..., "Field17", "Field23"); empty past the last field.
const char* FieldName(std::size_t fieldNumber);

struct ShowHeader {
  std::string Description;
  std::string MidiFolder;
  std::string MidiFile;
  int16_t SlideDelay = 0;  // milliseconds between slides
  int16_t UseOverlay = 0;  // flags: -1 on, 0 off
  int16_t PlayWaves = 0;
  int16_t PlayMidi = 0;
  int16_t MidiRepeat = 0;
  int16_t UseTransitions = 0;
};

struct Show {
  ShowHeader header;
  std::array<std::string, kHeaderLines> HeaderCopy;  // header lines 1..11 as read, at 0..10
  std::vector<Slide> slides{Slide{}};               // rows 0..N
  std::vector<Slide> SlideCopy{Slide{}};

  // N: the upper row bound, which is the number of slides before the spare row.
  int SlideCount() const { return int(slides.size()) - 1; }
};

// True for a row like the editor's spare one: no picture, sound or text of its own.
bool IsSpareRow(const Slide& slide);
// The rows the player walks through as slides: every row but a spare last one. A show written
// without the spare row keeps its last slide.
std::size_t ShowRowCount(const Show& show);
// True when a row the player walks (0..N) names a picture. A show without one, like the empty
// show left by a file that could not be read, has nothing to put on the screen.
bool HasPictureSlide(const Show& show);

// The eight placements of a picture, in exact letter case.
bool IsPositionCode(const std::string& text);

// The transition's name for the program's effect number 0..53 ("NO EFFECT" .. "Random Blocks");
// empty for any other number.
std::string EffectName(int effectNumber);

}  // namespace saver
