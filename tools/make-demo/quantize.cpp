/*
 * Reduces a picture to 256 colours that are the same for every picture. FixedPalette lays out the
 * colour cube and then the greys, and Quantize computes the best index in each part directly
 * instead of searching. Both rely on the same index order, so a change to one needs the other.
 */
#include "raster.h"

#include <cstdlib>

namespace demo {
namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;  // 216
constexpr int kGreys = 256 - kCubeSize;                              // 40

uint8_t CubeLevel(int i) { return static_cast<uint8_t>(i * 51); }
// Rounds to the nearest multiple of 51: 25 gives 0, 26 gives 1.
int NearestCubeLevel(uint8_t v) { return (v + 25) / 51; }

std::array<Rgb, 256> FixedPalette() {
  std::array<Rgb, 256> palette{};
  for (int r = 0; r < kCubeLevels; ++r)
    for (int g = 0; g < kCubeLevels; ++g)
      for (int b = 0; b < kCubeLevels; ++b)
        palette[(r * kCubeLevels + g) * kCubeLevels + b] = {CubeLevel(r), CubeLevel(g), CubeLevel(b)};
  for (int i = 0; i < kGreys; ++i) {
    auto v = static_cast<uint8_t>(i * 255 / (kGreys - 1));
    palette[kCubeSize + i] = {v, v, v};
  }
  return palette;
}

int Distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

IndexedRaster Quantize(const Raster& picture) {
  IndexedRaster out;
  out.width = picture.width;
  out.height = picture.height;
  out.palette = FixedPalette();
  out.indices.reserve(picture.pixels.size());
  for (const Rgb& p : picture.pixels) {
    int cube = (NearestCubeLevel(p.r) * kCubeLevels + NearestCubeLevel(p.g)) * kCubeLevels + NearestCubeLevel(p.b);
    // Rounds the mean to one of 40 greys: 128 gives step 20, index 236.
    int grey = kCubeSize + ((p.r + p.g + p.b) / 3 * (kGreys - 1) + 127) / 255;
    // On a tie the cube wins, so white is 215, not 255.
    int pick = Distance(p, out.palette[grey]) < Distance(p, out.palette[cube]) ? grey : cube;
    out.indices.push_back(static_cast<uint8_t>(pick));
  }
  return out;
}

}  // namespace demo
