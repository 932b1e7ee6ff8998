#include "surfaces.h"

#include <gdi/surface.h>

#include <cstdlib>

#include <sys/mman.h>

namespace bench {

namespace {

int RowPixelsFor(RowRule rule, int width, int height) {
  switch (rule) {
    case RowRule::Layer: return gdi::SurfaceRowPixels(width, height);
    case RowRule::Plain: return width;
    case RowRule::OddLines: return ((width + 15) / 16 | 1) * 16;
  }
  return width;
}

}  // namespace

// The player's compose picture is the layer's own bitmap, used here for that rule; its screen
// (the picture box's) and the other rules allocate as the layer does (2 MiB aligned and on huge
// pages for large buffers).
MemorySurface::MemorySurface(int width, int height, uint32_t salt, RowRule rule, bool screen)
    : width_(width), height_(height) {
  const int rowPixels = RowPixelsFor(rule, width, height);
  if (rule == RowRule::Layer && !screen) {
    bitmap_ = gdi::CreateCompatibleBitmap(0, width, height);
  } else {
    const size_t bytes = size_t(rowPixels) * 4 * size_t(height);
    const size_t align = bytes >= (size_t(2) << 20) ? size_t(2) << 20 : 64;
    own_ = std::aligned_alloc(align, (bytes + align - 1) / align * align);
#if defined(MADV_HUGEPAGE)
    if (own_ && align > 64) madvise(own_, (bytes + align - 1) / align * align, MADV_HUGEPAGE);
#endif
    const gdi::PixelView view{static_cast<uint32_t*>(own_), width, height, std::ptrdiff_t(rowPixels) * 4};
    bitmap_ = own_ ? gdi::CreateBitmapOverPixels(view, {}) : 0;
  }
  gdi::PixelView view;
  if (!bitmap_ || !gdi::GetBitmapPixels(bitmap_, &view)) std::abort();
  uint32_t v = salt * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (uint32_t* p = view.row(y); p != view.row(y) + width; ++p) {
      v = v * 1664525u + 1013904223u;
      *p = v >> 8;
    }
  }
  dc_ = gdi::CreateCompatibleDC(0);
  replaced_ = gdi::SelectObject(dc_, bitmap_);
}

MemorySurface::~MemorySurface() {
  gdi::SelectObject(dc_, replaced_);
  gdi::DeleteDC(dc_);
  gdi::DeleteObject(bitmap_);
  std::free(own_);
}

gdi::PixelView MemorySurface::view() const {
  gdi::PixelView view;
  gdi::GetDCPixels(dc_, &view);
  return view;
}

}  // namespace bench
