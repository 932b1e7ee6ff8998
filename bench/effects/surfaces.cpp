#include "surfaces.h"

#include <gdi/surface.h>

namespace bench {

MemorySurface::MemorySurface(int width, int height, uint32_t salt) : width_(width), height_(height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  uint32_t v = salt * 2654435761u + 1;
  for (uint32_t& p : pixels) {
    v = v * 1664525u + 1013904223u;
    p = v >> 8;
  }
  bitmap_ = gdi::CreateBitmapFromPixels(width, height, std::move(pixels));
  dc_ = gdi::CreateCompatibleDC(0);
  replaced_ = gdi::SelectObject(dc_, bitmap_);
}

MemorySurface::~MemorySurface() {
  gdi::SelectObject(dc_, replaced_);
  gdi::DeleteDC(dc_);
  gdi::DeleteObject(bitmap_);
}

gdi::PixelView MemorySurface::view() const {
  gdi::PixelView view;
  gdi::GetDCPixels(dc_, &view);
  return view;
}

}  // namespace bench
