#include "effect_map.h"

#include <array>

namespace saver {
namespace {

// Indexed by the list position.
constexpr std::array<int, 54> kLibraryNumber = {
    8,  4,  0,  5,  1,  21, 23, 20, 22, 12, 11, 32, 33, 61, 3,  2,  18, 19,
    10, 9,  14, 13, 16, 15, 6,  17, 28, 29, 30, 31, 41, 40, 43, 42, 44, 45,
    60, 62, 63, 68, 25, 24, 27, 26, 35, 36, 39, 38, 37, 65, 64, 34, 7,  46};

}  // namespace

int EffectMap(int listNumber) {
  if (listNumber >= 0 && listNumber < static_cast<int>(kLibraryNumber.size())) return kLibraryNumber[listNumber];
  // Numbers past the list that old shows may hold: four of the drop effects.
  switch (listNumber) {
    case 54: return 48;
    case 56: return 50;
    case 58: return 52;
    case 60: return 54;
    default: return 0;
  }
}

}  // namespace saver
