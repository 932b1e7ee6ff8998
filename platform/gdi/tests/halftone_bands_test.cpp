// Large HALFTONE stretches share their rows among threads and use the widest vector kernel the
// processor has; the same stretch made a few rows at a time through a clip rectangle takes the
// single-threaded path. Both must leave the same pixels, over random sizes and ratios. The
// vector row kernel must also leave what the pixel-by-pixel one does.
#include "fixture.h"

#include <gdi/surface.h>

#include <algorithm>
#include <random>
#include <vector>

namespace gdi {
namespace detail {
void UseVectorHalftoneRows(bool on);
}
namespace {
using testing::MemDC;

std::vector<uint32_t> Pixels(const PixelView& v) {
  std::vector<uint32_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.row(y), v.row(y) + v.width);
  return out;
}

// A source of random pixels and two halftone destinations whose results a test compares.
struct SourceAndTwoResults {
  MemDC src, first, second;
  PixelView s, a, b;
  SourceAndTwoResults(int sw, int sh, int dw, int dh, std::mt19937& random)
      : src(sw, sh), first(dw, dh), second(dw, dh) {
    GetDCPixels(src.dc, &s);
    GetDCPixels(first.dc, &a);
    GetDCPixels(second.dc, &b);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) s.row(y)[x] = 0xFF000000 | (random() & 0xFFFFFF);
    SetStretchBltMode(first.dc, HALFTONE);
    SetStretchBltMode(second.dc, HALFTONE);
  }
  void FillResults(uint32_t pixel) {
    for (const PixelView* v : {&a, &b})
      for (int y = 0; y < v->height; ++y) std::fill_n(v->row(y), v->width, pixel);
  }
};

TEST(HalftoneBands, WholeStretchEqualsTheStretchMadeInBands) {
  const int sw = 1700, sh = 1400;
  std::mt19937 random(77);
  SourceAndTwoResults t(sw, sh, 900, 800, random);
  MemDC &src = t.src, &whole = t.first, &banded = t.second;
  for (int i = 0; i < 6; ++i) {
    // Shrinks by 1.1 to 4 on either axis, one enlarging axis, and a source cut by the surface.
    const int dw = 200 + int(random() % 700), dh = 100 + int(random() % 700);
    int srcW = std::min(sw, dw + int(random() % (3 * dw)) + 1), srcH = std::min(sh, dh + int(random() % (3 * dh)) + 1);
    if (i == 4) srcH = dh / 2 + 1;
    const int sx = i == 5 ? sw - srcW / 2 : int(random() % (sw - srcW + 1)), sy = int(random() % (sh - srcH + 1));
    const DWORD rop = i == 3 ? SRCINVERT : SRCCOPY;
    SCOPED_TRACE(::testing::Message() << dw << "x" << dh << " from " << srcW << "x" << srcH << " at " << sx << "," << sy);
    t.FillResults(0xFF070809u);
    ASSERT_TRUE(StretchBlt(whole.dc, 3, 5, dw, dh, src.dc, sx, sy, srcW, srcH, rop));
    for (int top = 0; top < dh + 5; top += 7) {
      IntersectClipRect(banded.dc, 0, top, 900, top + 7);
      ASSERT_TRUE(StretchBlt(banded.dc, 3, 5, dw, dh, src.dc, sx, sy, srcW, srcH, rop));
      SelectClipRgn(banded.dc, 0);
    }
    ASSERT_TRUE(Pixels(t.a) == Pixels(t.b));
  }
}

struct KernelCase {
  int dw, dh, sx, sy, sw, sh;
  DWORD rop;
};

TEST(HalftoneBands, VectorRowKernelLeavesWhatThePixelByPixelKernelLeaves) {
  const int sw = 1031, sh = 517;
  std::mt19937 random(5);
  SourceAndTwoResults t(sw, sh, 800, 600, random);
  MemDC &src = t.src, &vector = t.first, &single = t.second;
  const KernelCase cases[] = {
      {797, 401, 0, 0, 829, 417, SRCCOPY},     // a photograph's last few per cent, 2 or 3 taps
      {499, 251, 3, 1, 1027, 515, SRCCOPY},    // about half, up to 4 taps
      {211, 97, 0, 0, 1031, 517, SRCCOPY},     // shrunk 4.9x: two chunks per pixel
      {37, 29, 0, 0, 1031, 517, SRCCOPY},      // shrunk 28x: eight chunks
      {793, 590, 100, 50, 301, 211, SRCCOPY},  // enlarged
      {603, 301, 700, 300, 661, 331, SRCCOPY}, // the source runs off the surface: clamped taps
      {5, 301, 0, 0, 3, 300, SRCCOPY},         // too narrow for a window: the taps as they are
      {641, 333, 7, 9, 999, 501, SRCINVERT},   // another raster operation
  };
  for (const KernelCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dw << "x" << c.dh << " from " << c.sw << "x" << c.sh << " at " << c.sx
                                      << "," << c.sy);
    t.FillResults(0xFF0A0B0Cu);
    detail::UseVectorHalftoneRows(true);
    ASSERT_TRUE(StretchBlt(vector.dc, 1, 2, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, c.rop));
    detail::UseVectorHalftoneRows(false);
    ASSERT_TRUE(StretchBlt(single.dc, 1, 2, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, c.rop));
    detail::UseVectorHalftoneRows(true);
    ASSERT_TRUE(Pixels(t.a) == Pixels(t.b));
  }
}

}  // namespace
}  // namespace gdi
