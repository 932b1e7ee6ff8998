// StretchBlt in the four stretch modes, shrinking and enlarging, with clipping; and the
// stretch of a pixel buffer.
#include "fixture.h"

#include <cmath>
#include <vector>

namespace gdi {
namespace {
using testing::MemDC;

// One row of grey levels in, one row out.
std::vector<int> StretchRow(const std::vector<int>& in, int outWidth, int mode) {
  MemDC src(int(in.size()), 1);
  for (size_t i = 0; i < in.size(); ++i) SetPixel(src.dc, int(i), 0, RGB(in[i], in[i], in[i]));
  MemDC dst(outWidth, 1, RGB(1, 2, 3));
  SetStretchBltMode(dst.dc, mode);
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, outWidth, 1, src.dc, 0, 0, int(in.size()), 1, SRCCOPY));
  std::vector<int> out;
  for (int x = 0; x < outWidth; ++x) out.push_back(GetRValue(dst.At(x, 0)));
  return out;
}

TEST(StretchBlt, ModesWhenShrinkingAndEnlarging) {
  struct Case { int mode; std::vector<int> in; int width; std::vector<int> out; };
  const std::vector<int> four{0x0F, 0xF0, 0x3C, 0xC3};
  const Case cases[] = {
      {COLORONCOLOR, four, 2, {0x0F, 0x3C}},
      {BLACKONWHITE, four, 2, {0x00, 0x00}},
      {WHITEONBLACK, four, 2, {0xFF, 0xFF}},
      {BLACKONWHITE, {0xFF, 0x0F, 0xF0, 0xF0}, 2, {0x0F, 0xF0}},
      {HALFTONE, {10, 20, 100, 201}, 2, {15, 151}},        // pairs averaged, rounded
      {HALFTONE, {30, 60, 90}, 2, {40, 80}},               // 1.5 pixels each: (30 + 60/2) / 1.5
      {COLORONCOLOR, {10, 20}, 4, {10, 10, 20, 20}},
      {BLACKONWHITE, {10, 20}, 3, {10, 10, 20}},           // enlarging repeats in every mode
      {HALFTONE, {10, 20}, 4, {10, 10, 20, 20}},
      {HALFTONE, {10, 40}, 3, {10, 25, 40}},               // the middle pixel straddles both
      {HALFTONE, {7, 7, 7, 7, 7, 7, 7}, 3, {7, 7, 7}},     // a flat picture stays flat
  };
  for (const Case& c : cases) EXPECT_EQ(StretchRow(c.in, c.width, c.mode), c.out) << "mode " << c.mode;
}

TEST(StretchBlt, HalftoneAveragesAreasInBothDirections) {
  MemDC src(4, 4);
  src.Gradient();
  MemDC dst(2, 2);
  SetStretchBltMode(dst.dc, HALFTONE);
  StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 4, 4, SRCCOPY);
  // Each destination pixel is the mean of a 2x2 block: red 0.5 / 2.5, green likewise.
  EXPECT_EQ(dst.At(0, 0), RGB(1, 1, 1));  // 0.5 rounds up, 1.0
  EXPECT_EQ(dst.At(1, 1), RGB(3, 3, 5));  // 2.5 -> 3, 5.0
  EXPECT_EQ(dst.At(1, 0), RGB(3, 1, 3));
}

TEST(StretchBlt, HalftoneIsTheTrueAreaAverageUpToRounding) {
  // Odd ratios both ways, against the average computed in doubles.
  const int sw = 37, sh = 23;
  MemDC src(sw, sh);
  uint32_t seed = 7;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      seed = seed * 1103515245 + 12345;
      SetPixel(src.dc, x, y, RGB(seed >> 24, seed >> 16, seed >> 8));
    }
  for (auto [dw, dh] : {std::pair{10, 7}, {16, 23}, {50, 31}}) {
    MemDC dst(dw, dh);
    SetStretchBltMode(dst.dc, HALFTONE);
    StretchBlt(dst.dc, 0, 0, dw, dh, src.dc, 0, 0, sw, sh, SRCCOPY);
    int worst = 0;
    for (int j = 0; j < dh; ++j)
      for (int i = 0; i < dw; ++i) {
        double sum[3] = {0, 0, 0};
        const double x0 = double(i) * sw / dw, x1 = double(i + 1) * sw / dw;
        const double y0 = double(j) * sh / dh, y1 = double(j + 1) * sh / dh;
        for (int y = int(y0); y < y1 && y < sh; ++y)
          for (int x = int(x0); x < x1 && x < sw; ++x) {
            const double area = (std::min(x1, x + 1.0) - std::max(x0, double(x))) * (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const COLORREF c = src.At(x, y);
            sum[0] += area * GetRValue(c), sum[1] += area * GetGValue(c), sum[2] += area * GetBValue(c);
          }
        const double area = (x1 - x0) * (y1 - y0);
        const COLORREF got = dst.At(i, j);
        const int channels[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
        for (int k = 0; k < 3; ++k) worst = std::max(worst, int(std::abs(channels[k] - sum[k] / area) + 0.5));
      }
    EXPECT_LE(worst, 1) << dw << "x" << dh;
  }
}

TEST(StretchBlt, ClipsToBothSurfaces) {
  MemDC src(4, 4);
  src.Gradient();
  for (int mode : {COLORONCOLOR, BLACKONWHITE, HALFTONE}) {
    MemDC dst(4, 4, RGB(9, 9, 9));
    SetStretchBltMode(dst.dc, mode);
    // 8x8 from 4x4 at (-2, 2): rows 2..3 of the destination show source columns 1..2 of row 0.
    StretchBlt(dst.dc, -2, 2, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(dst.Count(RGB(9, 9, 9)), 8) << mode;
    EXPECT_EQ(dst.At(0, 2), RGB(1, 0, 1)) << mode;
    // A source rectangle running off its surface draws only what the surface holds.
    MemDC out(4, 4, RGB(9, 9, 9));
    SetStretchBltMode(out.dc, mode);
    StretchBlt(out.dc, 0, 0, 4, 4, src.dc, 2, 2, 4, 4, SRCCOPY);
    EXPECT_EQ(out.Count(RGB(9, 9, 9)), 12) << mode;
    EXPECT_EQ(out.At(1, 1), src.At(3, 3)) << mode;
  }
}

TEST(StretchBlt, AndAndOrShrinksCombineEverySourcePixelOfTheirSpan) {
  // Geometries with uneven spans, clipping on the source side and on the destination side.
  struct Case { int dx, dy, dw, dh, sx, sy, sw, sh; };
  const Case cases[] = {{0, 0, 5, 3, 0, 0, 13, 11}, {0, 0, 7, 7, -4, 2, 20, 9}, {-2, 1, 6, 4, 3, -3, 17, 12}, {0, 0, 3, 9, 0, 0, 11, 9},
                          {0, 0, 8, 2, 0, 0, 5, 12}};  // enlarging across while shrinking down
  MemDC src(16, 12);
  uint32_t seed = 99;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      seed = seed * 1664525 + 1013904223;
      SetPixel(src.dc, x, y, seed >> 8 & 0xFFFFFF);
    }
  for (int mode : {BLACKONWHITE, WHITEONBLACK})
    for (const Case& c : cases) {
      MemDC dst(8, 8, RGB(1, 2, 3));
      SetStretchBltMode(dst.dc, mode);
      StretchBlt(dst.dc, c.dx, c.dy, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
      for (int j = 0; j < c.dh; ++j)
        for (int i = 0; i < c.dw; ++i) {
          const int x = c.dx + i, y = c.dy + j;
          if (x < 0 || y < 0 || x >= 8 || y >= 8) continue;
          // The span of each axis: every source index that maps to this destination index.
          auto span = [](int k, int d, int s, int start) {
            return std::pair{start + k * s / d, start + (s > d ? (k + 1) * s / d : k * s / d + 1)};
          };
          const auto [x0, x1] = span(i, c.dw, c.sw, c.sx);
          const auto [y0, y1] = span(j, c.dh, c.sh, c.sy);
          bool any = false;
          COLORREF v = mode == BLACKONWHITE ? 0xFFFFFF : 0;
          for (int v0 = std::max(y0, 0); v0 < std::min(y1, 12); ++v0)
            for (int u0 = std::max(x0, 0); u0 < std::min(x1, 16); ++u0) {
              any = true;
              v = mode == BLACKONWHITE ? (v & src.At(u0, v0)) : (v | src.At(u0, v0));
            }
          ASSERT_EQ(dst.At(x, y), any ? v : RGB(1, 2, 3)) << "mode " << mode << " case " << c.sw << "x" << c.sh << " at " << x << "," << y;
        }
    }
}

TEST(StretchBlt, ZeroOrNegativeSizesDrawNothing) {
  MemDC src(4, 4, RGB(5, 5, 5));
  const int sizes[][4] = {{0, 4, 4, 4}, {4, -2, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, -4}, {-4, -4, -4, -4}};
  for (const auto& s : sizes) {
    MemDC dst(4, 4);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, s[0], s[1], src.dc, 0, 0, s[2], s[3], SRCCOPY));
    EXPECT_EQ(dst.Count(RGB(0, 0, 0)), 16);
  }
}

TEST(StretchBlt, AppliesTheRasterOperation) {
  MemDC src(2, 2, RGB(0x0F, 0x0F, 0x0F));
  MemDC dst(4, 4, RGB(0xFF, 0x00, 0xFF));
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCINVERT);
  EXPECT_EQ(dst.Count(RGB(0xF0, 0x0F, 0xF0)), 16);
}

TEST(StretchBlt, WithinOneSurfaceReadsTheSourceBeforeWritingIt) {
  for (int mode : {COLORONCOLOR, HALFTONE}) {
    MemDC m(8, 8);
    m.Gradient();
    SetStretchBltMode(m.dc, mode);
    StretchBlt(m.dc, 0, 0, 8, 8, m.dc, 0, 0, 4, 4, SRCCOPY);  // writes over its own source
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(m.At(x, y), RGB(x / 2, y / 2, x / 2 + y / 2)) << mode << " at " << x << "," << y;
  }
}

TEST(StretchPixels, ReadsABottomUpBufferThroughANegativeStride) {
  // Two rows stored bottom-up: the row in memory first is the picture's last row.
  std::vector<uint32_t> rows{0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000};
  PixelView bottomUp{rows.data() + 2, 2, 2, -8};
  MemDC dst(4, 4);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  EXPECT_EQ(StretchPixels(dst.dc, 0, 0, 4, 4, bottomUp, 0, 0, 2, 2, SRCCOPY), 4);
  EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(3, 3), RGB(0, 0, 255));
}

}  // namespace
}  // namespace gdi
