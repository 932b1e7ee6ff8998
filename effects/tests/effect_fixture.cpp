/*
 * Builds the surfaces the effects are tested on and logs the blits made between them. Both kinds
 * of surface start as a pattern computed from position and salt, so an expected colour can be
 * recomputed for a given source point. Presents and blits arrive through callbacks that append to
 * their owner's vectors while an effect runs.
 */
#include "effect_fixture.h"

#include <gdi/surface.h>

#include <cstdio>

namespace zephyra::test {

uint32_t PatternPixel(int x, int y, uint32_t salt) {
  uint32_t v = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 12;
  // The top byte is cleared to match MemorySurface::At, which masks it off as well.
  return v & 0x00FFFFFF;
}

MemorySurface::MemorySurface(int width, int height, uint32_t salt)
    : width_(width), height_(height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = PatternPixel(x, y, salt);
  bitmap_ = gdi::CreateBitmapFromPixels(width, height, std::move(pixels));
  dc_ = gdi::CreateCompatibleDC(0);
  replaced_ = gdi::SelectObject(dc_, bitmap_);
}

MemorySurface::~MemorySurface() {
  // GDI does not delete a bitmap still selected into a DC, so the original object goes back first.
  gdi::SelectObject(dc_, replaced_);
  gdi::DeleteDC(dc_);
  gdi::DeleteObject(bitmap_);
}

uint32_t MemorySurface::At(int x, int y) const {
  gdi::PixelView view;
  gdi::GetDCPixels(dc_, &view);
  return view.row(y)[x] & 0x00FFFFFF;
}

ScreenSurface::ScreenSurface(int width, int height, uint32_t salt, bool keepSnapshots)
    : width_(width), height_(height), keep_(keepSnapshots), pixels_(size_t(width) * height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels_[size_t(y) * width + x] = PatternPixel(x, y, salt);
  // The DC draws straight into pixels_, so that vector must not reallocate while the DC lives. The
  // stride is in bytes: a width of 64 gives 256.
  gdi::PixelView view{pixels_.data(), width, height, std::ptrdiff_t(width) * 4};
  dc_ = gdi::CreateSurfaceDC(view, [this](const gdi::RECT& dirty) {
    presents.push_back(dirty);
    if (keep_) snapshots.push_back(pixels_);
  });
}

ScreenSurface::~ScreenSurface() { gdi::DeleteDC(dc_); }

std::string Describe(const Blit& b) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %s<-%s %d %d %d %d from %d %d rop %06X",
                b.stretch ? "StretchBlt" : "BitBlt", b.to.c_str(), b.from.c_str(), b.x, b.y, b.w,
                b.h, b.sx, b.sy, unsigned(b.rop));
  return text;
}

void PrintTo(const Blit& blit, std::ostream* os) { *os << Describe(blit); }

BlitRecorder::BlitRecorder(gdi::HDC screen, gdi::HDC picture) : screen_(screen), picture_(picture) {
  gdi::SetBlitObserver([this](const gdi::BlitCall& c) {
    auto label = [this](gdi::HDC dc) -> std::string {
      if (dc == 0) return "-";
      // The screen is tested first, so when both handles are the same DC its blits read S.
      return dc == screen_ ? "S" : dc == picture_ ? "N" : "M";
    };
    all.push_back(Blit{c.stretch, label(c.dest), label(c.src), c.x, c.y, c.width, c.height,
                       c.xSrc, c.ySrc, c.rop});
  });
}

// Puts in an empty observer, not the previous one, so recorders must not overlap. The lambda holds
// this and must not outlive it.
BlitRecorder::~BlitRecorder() { gdi::SetBlitObserver({}); }

std::vector<Blit> BlitRecorder::OnScreen() const {
  std::vector<Blit> screen;
  for (const Blit& b : all)
    if (b.to == "S") screen.push_back(b);
  return screen;
}

Blit ScreenCopy(int x, int y, int w, int h, int sx, int sy) {
  return Blit{false, "S", "N", x, y, w, h, sx, sy, gdi::SRCCOPY};
}

Blit ScratchCopy(const char* from, int x, int y, int w, int h, int sx, int sy) {
  return Blit{false, "M", from, x, y, w, h, sx, sy, gdi::SRCCOPY};
}

}  // namespace zephyra::test
