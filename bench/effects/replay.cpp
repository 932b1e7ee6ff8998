/*
 * Turns the blits observed during an effect run into a list of clipped row operations that can be
 * timed without the effect. A caller clears the list, records each blit as it happens, then runs
 * the list as often as it likes. Recording maps each DC to an index into one table of pixel views,
 * and running needs only that table and the operations.
 */
#include "replay.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bench {

// Views 0 and 1 belong to the screen and the picture for the object's lifetime; scratch surface i
// of a run uses view i + 2 and bitmap i.
BlitReplay::BlitReplay(gdi::HDC screen, gdi::HDC picture, int width, int height)
    : width_(width), height_(height), screen_(screen), picture_(picture), views_(2) {
  gdi::GetDCPixels(screen, &views_[0]);
  gdi::GetDCPixels(picture, &views_[1]);
}

BlitReplay::~BlitReplay() {
  for (gdi::HBITMAP b : own_) gdi::DeleteObject(b);
}

// The bitmaps and their views stay, so the next run can reuse them when it meets surfaces of the
// same sizes in the same order.
void BlitReplay::Clear() {
  ops_.clear();
  seen_.clear();
}

namespace {

// A shrink in the AND, OR or averaging modes combines every source pixel; point sampling
// (COLORONCOLOR) reads only the pixels it keeps.
bool ShrinkReadsEverySourcePixel(const gdi::BlitCall& c) {
  const bool shrinks = c.widthSrc > c.width || c.heightSrc > c.height;
  return shrinks && gdi::GetStretchBltMode(c.dest) != gdi::COLORONCOLOR;
}

// Reads w x h pixels at (x, y) of `view` as fast as plain loads go: 16 pixels a step.
void ReadRows(const gdi::PixelView& view, int x, int y, int w, int h) {
  // The loaded pixels are ORed together and handed to the asm at the end, so the compiler must
  // keep the loads.
  uint32_t any = 0;
#if defined(__SSE2__)
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
#endif
  for (int r = 0; r < h; ++r) {
    const uint32_t* in = view.row(y + r) + x;
    int i = 0;
#if defined(__SSE2__)
    const auto load = [in](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
    // A row of 70 pixels takes four steps here, and the last 6 go through the scalar loop.
    for (; i + 16 <= w; i += 16) {
      a = _mm_or_si128(a, load(i)), b = _mm_or_si128(b, load(i + 4));
      c = _mm_or_si128(c, load(i + 8)), d = _mm_or_si128(d, load(i + 12));
    }
#endif
    for (; i < w; ++i) any |= in[i];
  }
#if defined(__SSE2__)
  any |= uint32_t(_mm_cvtsi128_si32(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))));
#endif
  asm volatile("" : : "r"(any));
}

}  // namespace

// Gives the view index for a DC, adding a scratch surface the first time a run meets it, or -1
// when its pixels or a bitmap cannot be had.
int BlitReplay::Surface(gdi::HDC dc) {
  if (dc == screen_) return 0;
  if (dc == picture_) return 1;
  for (size_t i = 0; i < seen_.size(); ++i)
    if (seen_[i] == dc) return int(2 + i);
  gdi::PixelView theirs;
  if (!gdi::GetDCPixels(dc, &theirs) || theirs.width <= 0 || theirs.height <= 0) return -1;
  const size_t slot = seen_.size();
  gdi::PixelView* mine = slot + 2 < views_.size() ? &views_[slot + 2] : nullptr;
  // A bitmap left from an earlier run serves only if its size matches; otherwise it is replaced in
  // the same slot, so later slots keep their numbers.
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
  // A fill reads no source, so its destination stands in to keep the index valid.
  const int from = fill ? to : Surface(c.src);
  if (to < 0 || from < 0) return;
  // Both surfaces must be looked up before these references are taken, because adding a view can
  // move the whole table.
  const gdi::PixelView& dv = views_[size_t(to)];
  const gdi::PixelView& sv = views_[size_t(from)];
  int x0 = std::max(c.x, 0), y0 = std::max(c.y, 0);
  int x1 = std::min(c.x + c.width, std::min(width_, dv.width)), y1 = std::min(c.y + c.height, std::min(height_, dv.height));
  int sx = c.xSrc - c.x, sy = c.ySrc - c.y;  // source offset of a copy
  if (c.stretch) {
    sx = sy = 0;  // the shown part, from the same place
    x1 = std::min(x1, sv.width), y1 = std::min(y1, sv.height);
  } else if (!fill) {
    // Keeps the source inside its surface too: copying from x 100 to x 0 at width 1024 gives sx =
    // 100, so x1 stops at 924.
    x0 = std::max(x0, -sx), y0 = std::max(y0, -sy);
    x1 = std::min(x1, std::min(width_, sv.width) - sx), y1 = std::min(y1, std::min(height_, sv.height) - sy);
  }
  if (x1 <= x0 || y1 <= y0) return;
  if (c.stretch && ShrinkReadsEverySourcePixel(c)) {
    // Every pixel of the source rectangle is combined into what shows.
    const int rx0 = std::max(c.xSrc, 0), ry0 = std::max(c.ySrc, 0);
    const int rx1 = std::min(c.xSrc + c.widthSrc, sv.width), ry1 = std::min(c.ySrc + c.heightSrc, sv.height);
    // The read goes in ahead of the copy, and its rectangle is clipped to the source surface
    // alone.
    if (rx1 > rx0 && ry1 > ry0)
      ops_.push_back(Op{uint8_t(from), uint8_t(from), Kind::Read, 0, rx0, ry0, rx1 - rx0, ry1 - ry0, rx0, ry0});
  }
  const uint32_t pixel = c.rop == gdi::WHITENESS ? 0xFFFFFFFFu : 0xFF000000u;
  ops_.push_back(Op{uint8_t(to), uint8_t(from), fill ? Kind::Fill : Kind::Copy, pixel, x0, y0, x1 - x0, y1 - y0,
                    x0 + sx, y0 + sy});
}

void BlitReplay::Run() const {
  for (const Op& op : ops_) {
    const gdi::PixelView& to = views_[op.to];
    const gdi::PixelView& from = views_[op.from];
    if (op.kind == Kind::Read) {
      ReadRows(from, op.sx, op.sy, op.w, op.h);
      continue;
    }
    for (int r = 0; r < op.h; ++r) {
      uint32_t* out = to.row(op.y + r) + op.x;
      if (op.kind == Kind::Fill) {
        std::fill_n(out, op.w, op.pixel);
      } else {
        // Source and destination can be the same surface, so columns within a row may overlap,
        // which memcpy does not allow.
        std::memmove(out, from.row(op.sy + r) + op.sx, size_t(op.w) * 4);
      }
    }
    asm volatile("" : : "r"(to.pixels) : "memory");
  }
}

}  // namespace bench
