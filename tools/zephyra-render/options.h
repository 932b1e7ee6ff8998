#pragma once
// The command line of zephyra-render.
#include <cstdint>
#include <optional>
#include <string>

namespace render {

struct Point {
  int x = 0, y = 0;
};

// The library's highest transition number.
inline constexpr int kHighestEffectNumber = 68;

struct Options {
  enum class Mode { Effect, Text, All, Help } mode = Mode::Effect;
  int width = 320, height = 240;
  Point at;  // the rectangle's place on the window, which is larger by this margin on each side
  std::string oldPicture = "pattern:0", newPicture = "pattern:1";
  std::string framesDir, sheetPath, sheetDir, logPath;
  int effect = 0, grain = 8, delay = 0;
  // The flight of text.
  std::string text, font = "Arial";
  int fontHeight = 24;
  uint32_t color = 0xFFFFFF;  // RRGGBB as written
  Point from, to;
  int shadow = 0, box = 0, pause = 0;
  double angle = 0.0;
};

// Parses argv; on a fault returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
const char* Usage();

}  // namespace render
