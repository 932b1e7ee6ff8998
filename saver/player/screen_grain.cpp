#include "screen_grain.h"

#include <algorithm>
#include <cmath>

namespace saver {
namespace {

// What an effect's frame count grows with, at a fixed grain.
enum class Follows {
  Nothing,          // blinds and interlaces: the grain or a fixed count sets the frames
  Width,            // one step of a grain across per frame
  Height,           // one step of a grain down per frame
  Area,             // random squares of grain x grain: (width / grain) x (height / grain)
  HeightSquared,    // drops and drips down: bands of the height, each falling over the height
  WidthSquared,     // drops across: bands of the width, each travelling over the width
  WidthTimesHeight  // row and column slides: bands of one axis, each sliding over the other
};

Follows FrameCountOf(int effect) {
  switch (effect) {
    case 0: case 2: case 3: case 4: case 6: case 7: case 9: case 10: case 11: case 12: case 13: case 14:
    case 17: case 20: case 21: case 22: case 23: case 24: case 25: case 28: case 29: case 34: case 40:
    case 41: case 42: case 43: case 44: case 60: case 61: case 63:
      return Follows::Width;
    case 1: case 5: case 15: case 16: case 18: case 19: case 26: case 27: case 30: case 31: case 32:
    case 33: case 45: case 62: case 68:
      return Follows::Height;
    case 46:
      return Follows::Area;
    case 48: case 49: case 64: case 65:
      return Follows::HeightSquared;
    case 50: case 51:
      return Follows::WidthSquared;
    case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59:
      return Follows::WidthTimesHeight;
    default:
      return Follows::Nothing;
  }
}

double GrainFactor(Follows follows, double across, double down) {
  switch (follows) {
    case Follows::Width: return across;
    case Follows::Height: return down;
    case Follows::Area: return std::sqrt(across * down);
    case Follows::HeightSquared: return down * down;
    case Follows::WidthSquared: return across * across;
    case Follows::WidthTimesHeight: return across * down;
    case Follows::Nothing: break;
  }
  return 1.0;
}

}  // namespace

int16_t ScreenGrain(int effect, int16_t grain, int screenWidth, int screenHeight) {
  if (grain < 1 || screenWidth <= 0 || screenHeight <= 0) return grain;
  const double across = double(screenWidth) / kMadeForWidth, down = double(screenHeight) / kMadeForHeight;
  // A smaller screen keeps the grain: its transitions were never too long.
  const double factor = std::max(1.0, GrainFactor(FrameCountOf(effect), across, down));
  return static_cast<int16_t>(std::min(std::lround(grain * factor), long{INT16_MAX}));
}

}  // namespace saver
