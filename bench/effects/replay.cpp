#include "replay.h"

#include <algorithm>
#include <cstring>

namespace bench {

BlitReplay::BlitReplay(gdi::HDC screen, gdi::HDC picture, int width, int height)
    : width_(width), height_(height), screen_(screen), picture_(picture) {
  gdi::GetDCPixels(screen, &views_[0]);
  gdi::GetDCPixels(picture, &views_[1]);
  for (int i = 0; i < 2; ++i) {
    // Made as the effects make theirs, so that rows and pages fall the same way.
    scratch_[i] = gdi::CreateCompatibleBitmap(screen, width, height);
    gdi::GetBitmapPixels(scratch_[i], &views_[2 + i]);
  }
}

BlitReplay::~BlitReplay() {
  for (gdi::HBITMAP b : scratch_) gdi::DeleteObject(b);
}

void BlitReplay::Clear() {
  ops_.clear();
  scratchSeen_[0] = scratchSeen_[1] = 0;
}

int BlitReplay::Surface(gdi::HDC dc) {
  if (dc == screen_) return 0;
  if (dc == picture_) return 1;
  for (int i = 0; i < 2; ++i) {
    if (scratchSeen_[i] == dc) return 2 + i;
    if (scratchSeen_[i] == 0) {
      scratchSeen_[i] = dc;
      return 2 + i;
    }
  }
  return -1;
}

void BlitReplay::Record(const gdi::BlitCall& c) {
  const int to = Surface(c.dest);
  const bool fill = !c.stretch && (c.rop == gdi::BLACKNESS || c.rop == gdi::WHITENESS);
  const int from = fill ? to : Surface(c.src);
  if (to < 0 || from < 0) return;
  int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
  int x1 = std::min(c.x + c.width, width_), y1 = std::min(c.y + c.height, height_);
  int sx = c.xSrc - c.x, sy = c.ySrc - c.y;  // source offset of a copy
  if (c.stretch) {
    sx = sy = 0;  // the shown part, from the same place
  } else if (!fill) {
    x0 = std::max(x0, -sx), y0 = std::max(y0, -sy);
    x1 = std::min(x1, width_ - sx), y1 = std::min(y1, height_ - sy);
  }
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t pixel = c.rop == gdi::WHITENESS ? 0xFFFFFFFFu : 0xFF000000u;
  ops_.push_back(Op{uint8_t(to), uint8_t(from), fill, pixel, x0, y0, x1 - x0, y1 - y0, x0 + sx, y0 + sy});
}

void BlitReplay::Run() const {
  for (const Op& op : ops_) {
    const gdi::PixelView& to = views_[op.to];
    const gdi::PixelView& from = views_[op.from];
    for (int r = 0; r < op.h; ++r) {
      uint32_t* out = to.row(op.y + r) + op.x;
      if (op.fill) {
        std::fill_n(out, op.w, op.pixel);
      } else {
        std::memmove(out, from.row(op.sy + r) + op.sx, size_t(op.w) * 4);
      }
    }
    asm volatile("" : : "r"(to.pixels) : "memory");
  }
}

}  // namespace bench
