// Large copies onto a window with a band hook: drawn and handed on in bands, top to bottom.
#include <gdi/surface.h>

#include "fixture.h"

#include <vector>

namespace gdi {
namespace {

using testing::MemDC;

// These tests stand a plain vector of 32-bit pixels in for a window's surface, blit to it through
// the window's DC, and compare the rectangles passed to the hooks with the pixels left behind. The
// hooks capture the tests' locals by reference, so those locals must outlive the binding; each
// test ends the binding with UnbindWindowSurface.
struct Calls {
  std::vector<RECT> bands;  // band hook calls, in order
  std::vector<RECT> presents;
};

struct BandCase {
  const char* name;
  int x, y, width, height;  // the blit onto the window's 1024 x 768 surface
  bool fromItself;          // the window copied onto itself instead of from a memory DC
  bool hook;                // a band hook is set
};

class BandHookTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandHookTest, BandsCoverTheCopyTopToBottomAndTheLastGoesToThePresent) {
  const BandCase& c = GetParam();
  const int W = 1024, H = 768;
  // Starting from black lets the band hook tell rows not yet drawn from those holding the source
  // colour.
  std::vector<uint32_t> pixels(size_t(W) * H, 0xFF000000);
  const HWND window = 93;
  Calls calls;
  MemDC source(W, H);
  source.Fill(RGB(1, 2, 3));
  BindWindowSurface(window, PixelView{pixels.data(), W, H, W * 4}, [&](const RECT& r) { calls.presents.push_back(r); });
  if (c.hook)
    SetWindowBandHook(window, [&](const RECT& r) {
      // Handed on as soon as drawn: the band's last row is there, the row below it not yet.
      EXPECT_EQ(pixels[size_t(r.bottom - 1) * W + size_t(r.left)] & 0xFFFFFF, 0x010203u);
      // `bottom` is exclusive, so a band ending at H has no row below it, and the index would run
      // past the vector.
      if (r.bottom < H) {
        EXPECT_EQ(pixels[size_t(r.bottom) * W + size_t(r.left)] & 0xFFFFFF, 0u);
      }
      calls.bands.push_back(r);
    });
  HDC dc = GetDC(window);
  BitBlt(dc, c.x, c.y, c.width, c.height, c.fromItself ? dc : source.dc, 0, 0, SRCCOPY);

  // The blit clipped to the surface: StartingAboveTheTop, at y -200 and 768 high, leaves rows 0 to
  // 567 and columns 100 to 799.
  const RECT visible{std::max(c.x, 0), std::max(c.y, 0), std::min(c.x + c.width, W), std::min(c.y + c.height, H)};
  // Banding is expected from 1 MiB of visible pixels at 4 bytes each: 700 x 568 gives 1,590,400
  // bytes and is banded, 64 x 64 gives 16,384 and is not. A copy of the window onto itself is
  // expected in one piece whatever its size.
  const bool banded = c.hook && !c.fromItself &&
                      int64_t(visible.right - visible.left) * (visible.bottom - visible.top) * 4 >= (int64_t(1) << 20);
  // Fatal on failure, because both branches below read presents[0].
  ASSERT_EQ(calls.presents.size(), 1u) << "one present ends every drawing call";
  if (!banded) {
    EXPECT_TRUE(calls.bands.empty());
    EXPECT_EQ(calls.presents[0].top, visible.top);
    EXPECT_EQ(calls.presents[0].bottom, visible.bottom);
  } else {
    ASSERT_GE(calls.bands.size(), 1u);
    int next = visible.top;
    // The last piece reaches the present callback rather than the band hook, so it is appended to
    // let the loop check the whole chain.
    calls.bands.push_back(calls.presents[0]);
    for (const RECT& band : calls.bands) {
      EXPECT_EQ(band.top, next) << "bands follow each other without gap or overlap";
      EXPECT_EQ(band.left, visible.left);
      EXPECT_EQ(band.right, visible.right);
      EXPECT_GT(band.bottom, band.top);
      next = band.bottom;
    }
    EXPECT_EQ(next, visible.bottom);
  }
  // A window copied onto itself holds only black, so there is no source colour to look for.
  if (!c.fromItself) {
    EXPECT_EQ(pixels[size_t(visible.bottom - 1) * W + size_t(visible.right - 1)] & 0xFFFFFF, 0x010203u);
  }
  ReleaseDC(window, dc);
  UnbindWindowSurface(window);
}

// The case name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Copies, BandHookTest,
                         ::testing::Values(BandCase{"WholeSurface", 0, 0, 1024, 768, false, true},
                                           BandCase{"RunningOffTheBottom", 0, 300, 1024, 768, false, true},
                                           BandCase{"StartingAboveTheTop", 100, -200, 700, 768, false, true},
                                           BandCase{"SmallCopyInOnePiece", 10, 10, 64, 64, false, true},
                                           BandCase{"WindowOntoItselfInOnePiece", 0, 8, 1024, 700, true, true},
                                           BandCase{"NoBandHookInOnePiece", 0, 0, 1024, 768, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames larger than the cache go to the window past it; every pixel arrives wherever the copy
// starts and however it is cut.
TEST(BandHook, LargeCopiesArriveWholeWhereverTheyStartAndEnd) {
  const int W = 1920, H = 1080;
  // The third case starts at x -9, so column 0 shows source column 9 and columns 1911 to 1919 must
  // stay black.
  struct Case {
    int x, y, width, height, sx, sy;
  } const cases[] = {{0, 0, W, H, 0, 0}, {3, 1, W - 7, H - 2, 5, 0}, {-9, 40, W, H, 0, 2}, {1, 0, 1299, 1000, 17, 3}};
  MemDC source(W, H);
  PixelView s;
  ASSERT_TRUE(GetDCPixels(source.dc, &s));
  // Both multipliers are odd, so no value repeats within a row or a column, and a piece shifted
  // along either axis shows up as wrong pixels.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) s.row(y)[x] = 0xFF000000 | ((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xFFFFFF);
  const HWND window = 95;
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(size_t(W) * H, 0xFF000000);
    BindWindowSurface(window, PixelView{pixels.data(), W, H, W * 4}, [](const RECT&) {});
    int bands = 0;
    SetWindowBandHook(window, [&](const RECT&) { ++bands; });
    HDC dc = GetDC(window);
    BitBlt(dc, c.x, c.y, c.width, c.height, source.dc, c.sx, c.sy, SRCCOPY);
    // Shows that the copy really went through the banded path.
    EXPECT_GT(bands, 0);
    // Mismatches are counted so that a bad copy gives one failure, not one for each of two million
    // pixels.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int fromX = c.sx + x - c.x, fromY = c.sy + y - c.y;
        const bool copied = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height && fromX >= 0 &&
                            fromX < W && fromY >= 0 && fromY < H;
        // All 32 bits are compared, so the top byte must arrive as well.
        wrong += pixels[size_t(y) * W + size_t(x)] != (copied ? s.row(fromY)[fromX] : 0xFF000000u);
      }
    EXPECT_EQ(wrong, 0) << "copy of " << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    ReleaseDC(window, dc);
    UnbindWindowSurface(window);
  }
}

TEST(BandHook, StaysThroughANewSurfaceAndGoesWithUnbinding) {
  std::vector<uint32_t> pixels(16, 0);
  const HWND window = 94;
  BindWindowSurface(window, PixelView{pixels.data(), 4, 4, 16}, {});
  SetWindowBandHook(window, [](const RECT&) {});
  BindWindowSurface(window, PixelView{pixels.data(), 2, 2, 8}, {});
  // Setting a hook returns the previous one, so passing an empty hook both reads and clears it; it
  // is set again below so that unbinding has one to drop.
  EXPECT_TRUE(bool(SetWindowBandHook(window, {}))) << "the hook outlived the new surface and is handed back";
  SetWindowBandHook(window, [](const RECT&) {});
  UnbindWindowSurface(window);
  EXPECT_FALSE(bool(SetWindowBandHook(window, {})));
}

}  // namespace
}  // namespace gdi
