// Copies and solid fills of strips up to 16 pixels wide (moved row by row with overlapping
// 16-byte moves) and copies on large bitmaps (whose rows are padded), against a pixel-by-pixel
// model.
#include "fixture.h"

#include <gdi/surface.h>

#include <random>

namespace gdi {
namespace {
using testing::MemDC;

void FillRandom(const PixelView& v, std::mt19937& random) {
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) v.row(y)[x] = 0xFF000000 | (random() & 0xFFFFFF);
}

std::vector<uint32_t> Pixels(const PixelView& v) {
  std::vector<uint32_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.row(y), v.row(y) + v.width);
  return out;
}

// Random SRCCOPY blits of every width from 1 to `widest`, cut by either surface now and then.
void CheckCopies(int width, int height, int blits, uint32_t seed, int tallest = 40, int widest = 17) {
  MemDC src(width, height), dst(width, height);
  PixelView s, d;
  ASSERT_TRUE(GetDCPixels(src.dc, &s));
  ASSERT_TRUE(GetDCPixels(dst.dc, &d));
  std::mt19937 random(seed);
  FillRandom(s, random);
  FillRandom(d, random);
  for (int i = 0; i < blits; ++i) {
    const int w = 1 + i % widest, h = 1 + int(random() % unsigned(tallest));
    const int x = int(random() % (width + 8)) - 4, y = int(random() % (height + 8)) - 4;
    const int sx = int(random() % (width + 8)) - 4, sy = int(random() % (height + 8)) - 4;
    std::vector<uint32_t> want = Pixels(d);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const int tx = x + c, ty = y + r, fx = sx + c, fy = sy + r;
        if (tx < 0 || ty < 0 || tx >= width || ty >= height || fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
        want[size_t(ty) * width + tx] = s.row(fy)[fx];
      }
    ASSERT_TRUE(BitBlt(dst.dc, x, y, w, h, src.dc, sx, sy, SRCCOPY));
    ASSERT_EQ(Pixels(d), want) << w << "x" << h << " at " << x << "," << y << " from " << sx << "," << sy;
  }
}

TEST(NarrowCopies, EveryWidthUpToSixteenMatchesThePixelModel) { CheckCopies(61, 45, 400, 11); }
// Tall strips, which are walked up and down by turns.
TEST(NarrowCopies, TallStripsMatchThePixelModelWhicheverWayTheyAreWalked) { CheckCopies(37, 200, 300, 12, 200); }

// Wider strips, whose rows are fetched a few rows ahead, and rows of a page or more, which are not.
TEST(StripCopies, WiderStripsAndWholeRowsMatchThePixelModel) {
  CheckCopies(300, 120, 300, 14, 120, 300);
  CheckCopies(1100, 30, 60, 15, 30, 1100);
}

TEST(NarrowFills, EveryWidthUpToSixteenFillsExactlyItsRectangle) {
  const int width = 41, height = 30;
  MemDC dc(width, height);
  PixelView v;
  ASSERT_TRUE(GetDCPixels(dc.dc, &v));
  std::mt19937 random(21);
  FillRandom(v, random);
  const HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  const HGDIOBJ previous = SelectObject(dc.dc, brush);
  for (int i = 0; i < 200; ++i) {
    const int w = 1 + i % 17, h = 1 + int(random() % 20);
    const int x = int(random() % (width + 8)) - 4, y = int(random() % (height + 8)) - 4;
    const DWORD rop = i % 3 == 0 ? BLACKNESS : i % 3 == 1 ? WHITENESS : PATCOPY;
    const uint32_t pixel = rop == BLACKNESS ? 0xFF000000 : rop == WHITENESS ? 0xFFFFFFFF : 0xFF123456;
    std::vector<uint32_t> want = Pixels(v);
    for (int r = std::max(y, 0); r < std::min(y + h, height); ++r)
      for (int c = std::max(x, 0); c < std::min(x + w, width); ++c) want[size_t(r) * width + c] = pixel;
    if (rop == PATCOPY) {
      ASSERT_TRUE(PatBlt(dc.dc, x, y, w, h, rop));
    } else {
      ASSERT_TRUE(BitBlt(dc.dc, x, y, w, h, 0, 0, 0, rop));
    }
    ASSERT_EQ(Pixels(v), want) << w << "x" << h << " at " << x << "," << y << " rop " << rop;
  }
  SelectObject(dc.dc, previous);
  DeleteObject(brush);
}

TEST(NarrowCopies, LargeBitmapsWithPaddedRowsCopyAndReadBackExactly) {
  CheckCopies(1920, 150, 60, 12);
  // A large picture handed over as a vector reads back as it was given.
  const int w = 1500, h = 200;
  std::vector<uint32_t> pixels(size_t(w) * h);
  std::mt19937 random(13);
  for (uint32_t& p : pixels) p = 0xFF000000 | (random() & 0xFFFFFF);
  const std::vector<uint32_t> given = pixels;
  const HBITMAP bitmap = CreateBitmapFromPixels(w, h, std::move(pixels));
  ASSERT_NE(bitmap, 0);
  PixelView v;
  ASSERT_TRUE(GetBitmapPixels(bitmap, &v));
  EXPECT_EQ(Pixels(v), given);
  DeleteObject(bitmap);
}

}  // namespace
}  // namespace gdi
