#pragma once
// An RGB picture in memory, top row first, three bytes per pixel (red, green, blue), and the
// 256-colour form that the palette formats are written from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // width * height, row by row from the top

  Raster(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture reduced to a fixed palette: a 6x6x6 colour cube followed by 40 greys.
struct IndexedRaster {
  int width = 0;
  int height = 0;
  std::array<Rgb, 256> palette{};
  std::vector<uint8_t> indices;
};

IndexedRaster Quantize(const Raster& picture);

}  // namespace demo
