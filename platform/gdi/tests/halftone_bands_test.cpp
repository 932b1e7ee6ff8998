// Large HALFTONE stretches share their rows among threads and use the widest vector kernel the
// processor has; the same stretch made a few rows at a time through a clip rectangle takes the
// single-threaded path. Both must leave the same pixels, over random sizes and ratios.
#include "fixture.h"

#include <gdi/surface.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gdi {
namespace {
using testing::MemDC;

std::vector<uint32_t> Pixels(const PixelView& v) {
  std::vector<uint32_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.row(y), v.row(y) + v.width);
  return out;
}

TEST(HalftoneBands, WholeStretchEqualsTheStretchMadeInBands) {
  const int sw = 1700, sh = 1400;
  MemDC src(sw, sh), whole(900, 800), banded(900, 800);
  PixelView s, w, b;
  ASSERT_TRUE(GetDCPixels(src.dc, &s));
  ASSERT_TRUE(GetDCPixels(whole.dc, &w));
  ASSERT_TRUE(GetDCPixels(banded.dc, &b));
  std::mt19937 random(77);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) s.row(y)[x] = 0xFF000000 | (random() & 0xFFFFFF);
  SetStretchBltMode(whole.dc, HALFTONE);
  SetStretchBltMode(banded.dc, HALFTONE);
  for (int i = 0; i < 6; ++i) {
    // Shrinks by 1.1 to 4 on either axis, one enlarging axis, and a source cut by the surface.
    const int dw = 200 + int(random() % 700), dh = 100 + int(random() % 700);
    int srcW = std::min(sw, dw + int(random() % (3 * dw)) + 1), srcH = std::min(sh, dh + int(random() % (3 * dh)) + 1);
    if (i == 4) srcH = dh / 2 + 1;
    const int sx = i == 5 ? sw - srcW / 2 : int(random() % (sw - srcW + 1)), sy = int(random() % (sh - srcH + 1));
    const DWORD rop = i == 3 ? SRCINVERT : SRCCOPY;
    SCOPED_TRACE(::testing::Message() << dw << "x" << dh << " from " << srcW << "x" << srcH << " at " << sx << "," << sy);
    for (const PixelView* v : {&w, &b})
      for (int y = 0; y < v->height; ++y) std::fill_n(v->row(y), v->width, 0xFF070809u);
    ASSERT_TRUE(StretchBlt(whole.dc, 3, 5, dw, dh, src.dc, sx, sy, srcW, srcH, rop));
    for (int top = 0; top < dh + 5; top += 7) {
      IntersectClipRect(banded.dc, 0, top, 900, top + 7);
      ASSERT_TRUE(StretchBlt(banded.dc, 3, 5, dw, dh, src.dc, sx, sy, srcW, srcH, rop));
      SelectClipRgn(banded.dc, 0);
    }
    ASSERT_TRUE(Pixels(w) == Pixels(b));
  }
}

}  // namespace
}  // namespace gdi
