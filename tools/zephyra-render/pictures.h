#pragma once
// Pictures for the render tool: files (PPM, PNG) fitted to a size, generated test patterns, and
// PNG output, all as 32-bit XRGB rows, the layout of the gdi layer's surfaces.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top down
};

// "pattern:N" makes test pattern N (0 to 3); anything else is a file, scaled to cover the size
// and cropped about its centre. On a fault returns false and sets `error`.
bool LoadPicture(const std::string& name, int width, int height, Picture* picture,
                 std::string* error);
bool SavePng(const Picture& picture, const std::string& path, std::string* error);

}  // namespace render
