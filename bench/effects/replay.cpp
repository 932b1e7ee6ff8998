#include "replay.h"

#include <algorithm>
#include <cstring>

namespace bench {

BlitReplay::BlitReplay(gdi::HDC screen, gdi::HDC picture, int width, int height)
    : width_(width), height_(height), screen_(screen), picture_(picture), views_(2) {
  gdi::GetDCPixels(screen, &views_[0]);
  gdi::GetDCPixels(picture, &views_[1]);
}

BlitReplay::~BlitReplay() {
  for (gdi::HBITMAP b : own_) gdi::DeleteObject(b);
}

void BlitReplay::Clear() {
  ops_.clear();
  seen_.clear();
}

int BlitReplay::Surface(gdi::HDC dc) {
  if (dc == screen_) return 0;
  if (dc == picture_) return 1;
  for (size_t i = 0; i < seen_.size(); ++i)
    if (seen_[i] == dc) return int(2 + i);
  gdi::PixelView theirs;
  if (!gdi::GetDCPixels(dc, &theirs) || theirs.width <= 0 || theirs.height <= 0) return -1;
  const size_t slot = seen_.size();
  gdi::PixelView* mine = slot + 2 < views_.size() ? &views_[slot + 2] : nullptr;
  if (!mine || mine->width != theirs.width || mine->height != theirs.height) {
    const gdi::HBITMAP b = gdi::CreateCompatibleBitmap(screen_, theirs.width, theirs.height);
    if (!b) return -1;
    if (slot < own_.size()) {
      gdi::DeleteObject(own_[slot]);
      own_[slot] = b;
    } else {
      own_.push_back(b);
      views_.emplace_back();
    }
    gdi::GetBitmapPixels(b, &views_[slot + 2]);
  }
  seen_.push_back(dc);
  return int(2 + slot);
}

void BlitReplay::Record(const gdi::BlitCall& c) {
  const int to = Surface(c.dest);
  const bool fill = !c.stretch && (c.rop == gdi::BLACKNESS || c.rop == gdi::WHITENESS);
  const int from = fill ? to : Surface(c.src);
  if (to < 0 || from < 0) return;
  const gdi::PixelView& dv = views_[size_t(to)];
  const gdi::PixelView& sv = views_[size_t(from)];
  int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
  int x1 = std::min(c.x + c.width, std::min(width_, dv.width)), y1 = std::min(c.y + c.height, std::min(height_, dv.height));
  int sx = c.xSrc - c.x, sy = c.ySrc - c.y;  // source offset of a copy
  if (c.stretch) {
    sx = sy = 0;  // the shown part, from the same place
    x1 = std::min(x1, sv.width), y1 = std::min(y1, sv.height);
  } else if (!fill) {
    x0 = std::max(x0, -sx), y0 = std::max(y0, -sy);
    x1 = std::min(x1, std::min(width_, sv.width) - sx), y1 = std::min(y1, std::min(height_, sv.height) - sy);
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
