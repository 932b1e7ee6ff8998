// The AND and OR shrinks on rows wide enough for the vector kernels, and point sampling with its
// whole-row copies where an axis is 1:1, against a pixel-by-pixel model of the spans, over random
// geometries: every span length from 1 to beyond 8, spans cut by either surface, a source axis
// left 1:1 or enlarged, and an operation other than a copy.
#include "fixture.h"

#include <gdi/surface.h>

#include <random>

namespace gdi {
namespace {
using testing::MemDC;

// The source indices that make destination index k of a span of d from one of s at start.
std::pair<int, int> Span(int k, int d, int s, int start) {
  return {start + k * s / d, start + (s > d ? (k + 1) * s / d : k * s / d + 1)};
}

struct Geometry {
  int dx, dy, dw, dh, sx, sy, sw, sh;
  DWORD rop;
};

// What StretchBlt must leave at (x, y) of a destination that held `old` there.
uint32_t Expected(const PixelView& src, const Geometry& g, int mode, int x, int y, uint32_t old) {
  const auto [x0, x1] = Span(x - g.dx, g.dw, g.sw, g.sx);
  const auto [y0, y1] = Span(y - g.dy, g.dh, g.sh, g.sy);
  bool any = false;
  uint32_t v = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
  for (int sy = std::max(y0, 0); sy < std::min(y1, src.height); ++sy)
    for (int sx = std::max(x0, 0); sx < std::min(x1, src.width); ++sx) {
      if (mode == COLORONCOLOR && any) continue;  // the first pixel inside the source
      any = true;
      v = mode == COLORONCOLOR ? src.row(sy)[sx] : mode == BLACKONWHITE ? v & src.row(sy)[sx] : v | src.row(sy)[sx];
    }
  if (!any) return old;
  v |= 0xFF000000;
  return g.rop == SRCINVERT ? old ^ (v & 0xFFFFFF) : v;
}

TEST(StretchBltCombine, WideShrinksMatchTheSpanModel) {
  const int sw = 331, sh = 37, dw = 300, dh = 24;
  MemDC src(sw, sh), dst(dw, dh);
  PixelView s, d;
  ASSERT_TRUE(GetDCPixels(src.dc, &s));
  ASSERT_TRUE(GetDCPixels(dst.dc, &d));
  std::mt19937 random(2024);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) s.row(y)[x] = 0xFF000000 | (random() & 0xFFFFFF);
  // Source widths above the destination's by factors 1 to 12, some 1:1 across, some cut.
  std::vector<Geometry> cases;
  for (int i = 0; i < 120; ++i) {
    Geometry g{};
    g.dw = 8 + int(random() % 280);
    g.sw = i % 10 == 0 ? g.dw : std::min(sw + 40, g.dw + int(random() % (g.dw * 11 + 1)));
    g.dh = 1 + int(random() % 20);
    g.sh = i % 3 == 0 ? g.dh : g.dh + int(random() % 30);
    // One axis enlarging while the other shrinks.
    if (i % 7 == 5) g.sh = 1 + int(random() % g.dh), g.sw = std::max(g.sw, g.dw + 1);
    if (i % 11 == 6) g.sw = 1 + int(random() % g.dw), g.sh = g.dh + 1 + int(random() % 10);
    const bool cut = i % 4 == 3;
    g.dx = cut ? int(random() % 40) - 20 : 0;
    g.dy = cut ? int(random() % 10) - 5 : 0;
    g.sx = cut ? int(random() % 60) - 30 : int(random() % std::max(1, sw - std::min(g.sw, sw) + 1));
    g.sy = cut ? int(random() % 10) - 5 : 0;
    g.rop = i % 5 == 4 ? SRCINVERT : SRCCOPY;
    cases.push_back(g);
  }
  for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
    SetStretchBltMode(dst.dc, mode);
    for (const Geometry& g : cases) {
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) d.row(y)[x] = 0xFF000000 | uint32_t(x * 7919 + y * 104729);
      std::vector<uint32_t> before;
      for (int y = 0; y < dh; ++y) before.insert(before.end(), d.row(y), d.row(y) + dw);
      ASSERT_TRUE(StretchBlt(dst.dc, g.dx, g.dy, g.dw, g.dh, src.dc, g.sx, g.sy, g.sw, g.sh, g.rop));
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
          const bool inside = x >= g.dx && x < g.dx + g.dw && y >= g.dy && y < g.dy + g.dh;
          const uint32_t old = before[size_t(y) * dw + x];
          const uint32_t want = inside ? Expected(s, g, mode, x, y, old) : old;
          ASSERT_EQ(d.row(y)[x], want) << "mode " << mode << ": " << g.sw << "x" << g.sh << " at " << g.sx << ","
                                       << g.sy << " onto " << g.dw << "x" << g.dh << " at " << g.dx << "," << g.dy
                                       << ", pixel " << x << "," << y;
        }
    }
  }
}

}  // namespace
}  // namespace gdi
