// BitBlt, PatBlt, FillRect and pixels: clipping at every edge of both surfaces, each raster
// operation on known pixels, overlapping copies, 16-bit coordinates and the present hook.
#include "fixture.h"

#include <vector>

namespace gdi {
namespace {
using testing::MemDC;

// Blits a 4x4 gradient to (x, y) on an 8x8 black surface from (sx, sy) of the gradient and
// checks every destination pixel against the clipped rule.
struct ClipCase { int x, y, sx, sy, w, h; };

TEST(BitBlt, ClipsToBothSurfacesAtEveryEdge) {
  const ClipCase cases[] = {
      {2, 2, 0, 0, 4, 4},    // inside
      {-2, 3, 0, 0, 4, 4},   // left edge of the destination
      {6, 3, 0, 0, 4, 4},    // right edge
      {3, -3, 0, 0, 4, 4},   // top edge
      {3, 7, 0, 0, 4, 4},    // bottom edge
      {2, 2, -1, -2, 4, 4},  // source starts before its surface
      {2, 2, 2, 3, 4, 4},    // source runs past its surface
      {-3, -3, 2, 2, 10, 10},
      {9, 0, 0, 0, 4, 4},    // wholly outside
  };
  MemDC src(4, 4);
  src.Gradient();
  for (const ClipCase& c : cases) {
    MemDC dst(8, 8, RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int u = x - c.x + c.sx, v = y - c.y + c.sy;
        const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && u >= 0 && u < 4 && v >= 0 && v < 4;
        ASSERT_EQ(dst.At(x, y), copied ? src.At(u, v) : RGB(0, 0, 0))
            << "blit to " << c.x << "," << c.y << " from " << c.sx << "," << c.sy << " at " << x << "," << y;
      }
  }
}

TEST(BitBlt, RasterOperationsOnKnownPixels) {
  struct RopCase { DWORD rop; COLORREF expected; };
  const COLORREF d = RGB(0xF0, 0x0F, 0x55), s = RGB(0x3C, 0xFF, 0x0F);
  const RopCase cases[] = {
      {SRCCOPY, s},
      {SRCAND, RGB(0x30, 0x0F, 0x05)},
      {SRCINVERT, RGB(0xCC, 0xF0, 0x5A)},
      {SRCPAINT, RGB(0xFC, 0xFF, 0x5F)},
      {NOTSRCCOPY, RGB(0xC3, 0x00, 0xF0)},
      {DSTINVERT, RGB(0x0F, 0xF0, 0xAA)},
      {BLACKNESS, RGB(0, 0, 0)},
      {WHITENESS, RGB(255, 255, 255)},
  };
  MemDC src(2, 2, s);
  for (const RopCase& c : cases) {
    MemDC dst(3, 3, d);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(1, 1), c.expected) << std::hex << c.rop;
    EXPECT_EQ(dst.At(2, 2), c.expected) << std::hex << c.rop;
    EXPECT_EQ(dst.At(0, 0), d) << std::hex << c.rop;
  }
  MemDC dst(2, 2, d);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 0x00123456));  // unknown operation
  EXPECT_EQ(dst.At(0, 0), d);
}

TEST(BitBlt, MaskAndInvertReplaceExactlyTheMaskedPixels) {
  // The flying text's pair: AND with a mask (black where ink is), then XOR the ink on black.
  MemDC back(4, 1), mask(4, 1, RGB(255, 255, 255)), ink(4, 1, RGB(0, 0, 0));
  back.Gradient();
  SetPixel(mask.dc, 1, 0, 0), SetPixel(ink.dc, 1, 0, RGB(200, 100, 50));
  const COLORREF untouched = back.At(2, 0);
  BitBlt(back.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND);
  BitBlt(back.dc, 0, 0, 4, 1, ink.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(back.At(1, 0), RGB(200, 100, 50));
  EXPECT_EQ(back.At(2, 0), untouched);
}

TEST(BitBlt, ZeroOrNegativeSizesDrawNothing) {
  MemDC src(4, 4, RGB(9, 9, 9));
  for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-3, 4}, {4, -3}, {-1, -1}}) {
    MemDC dst(8, 8);
    EXPECT_TRUE(BitBlt(dst.dc, 2, 2, w, h, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc, 2, 2, w, h, 0, 0, 0, WHITENESS));
    EXPECT_EQ(dst.Count(RGB(0, 0, 0)), 64) << w << "x" << h;
  }
}

TEST(BitBlt, OverlappingCopiesOnOneSurfaceReadTheSourceFirst) {
  for (DWORD rop : {SRCCOPY, SRCINVERT})
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 2}, {-2, -1}}) {
      MemDC s(7, 7);
      s.Gradient();
      BitBlt(s.dc, 2 + dx, 2 + dy, 3, 3, s.dc, 2, 2, rop);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
          const COLORREF source = RGB(2 + x, 2 + y, 4 + x + y);
          const COLORREF before = RGB(2 + dx + x, 2 + dy + y, 4 + dx + dy + x + y);
          ASSERT_EQ(s.At(2 + dx + x, 2 + dy + y), rop == SRCCOPY ? source : (source ^ before))
              << dx << "," << dy << " at " << x << "," << y;
        }
    }
}

TEST(BitBlt, CoordinatesAreSigned16Bit) {
  MemDC src(2, 2, RGB(7, 7, 7));
  MemDC dst(4, 4);
  // 65537 is 1 in 16 bits; 65535 wide is -1: nothing.
  BitBlt(dst.dc, 65537, 1, 2, 2, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(1, 1), RGB(7, 7, 7));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
  MemDC other(4, 4);
  BitBlt(other.dc, 0, 0, 65535, 2, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(other.Count(RGB(0, 0, 0)), 16);
}

TEST(Pixels, WhiteReadsBackWithoutFlagBitsAndOutsideIsInvalid) {
  MemDC m(2, 2, RGB(255, 255, 255));
  EXPECT_EQ(m.At(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(SetPixel(m.dc, 1, 1, 0x02123456), 0x00123456u);  // the flag byte is dropped
  EXPECT_EQ(m.At(1, 1), 0x00123456u);
  EXPECT_EQ(m.At(2, 0), CLR_INVALID);
  EXPECT_EQ(m.At(-1, 0), CLR_INVALID);
  // What the layer writes carries 0xFF in the top byte, as Qt's RGB32 wants.
  PixelView v;
  ASSERT_TRUE(GetDCPixels(m.dc, &v));
  EXPECT_EQ(v.row(1)[1], 0xFF563412u);
  EXPECT_EQ(v.row(0)[0], 0xFFFFFFFFu);
}

TEST(FillRect, FillsTheClippedRectangleWithItsBrush) {
  MemDC m(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  RECT r{-1, 1, 3, 9};
  EXPECT_TRUE(FillRect(m.dc, &r, brush));
  EXPECT_EQ(m.Count(RGB(10, 20, 30)), 9);  // x 0..2, y 1..3
  EXPECT_EQ(m.At(3, 1), RGB(0, 0, 0));
  EXPECT_EQ(m.At(2, 3), RGB(10, 20, 30));
  RECT all{0, 0, 4, 4};
  EXPECT_TRUE(FillRect(m.dc, &all, GetStockObject(HOLLOW_BRUSH)));
  EXPECT_EQ(m.Count(RGB(10, 20, 30)), 9);
  DeleteObject(brush);
}

TEST(Present, WindowDCsPresentEveryDrawingCallWithItsChangedRectangle) {
  std::vector<uint32_t> pixels(10 * 8, 0xFF000000);
  std::vector<RECT> frames;
  const HWND window = 77;
  BindWindowSurface(window, PixelView{pixels.data(), 10, 8, 40}, [&](const RECT& r) { frames.push_back(r); });
  HDC dc = GetDC(window);
  MemDC src(4, 4, RGB(1, 1, 1));
  BitBlt(dc, 8, 6, 4, 4, src.dc, 0, 0, SRCCOPY);   // clipped to 2x2
  BitBlt(dc, 20, 20, 4, 4, src.dc, 0, 0, SRCCOPY);  // outside: nothing to show
  SetPixel(dc, 0, 0, RGB(3, 3, 3));
  MoveTo(dc, 1, 1);
  LineTo(dc, 4, 1);
  ASSERT_EQ(frames.size(), 3u);
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(frames[0], RECT{8, 6, 10, 8}));
  EXPECT_TRUE(same(frames[1], RECT{0, 0, 1, 1}));
  EXPECT_TRUE(same(frames[2], RECT{1, 1, 4, 2}));  // the end point is not drawn
  EXPECT_EQ(pixels[7 * 10 + 9] & 0xFFFFFF, 0x010101u);
  // A memory DC presents nothing; a window unbound draws on nothing.
  BitBlt(src.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(frames.size(), 3u);
  UnbindWindowSurface(window);
  EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(frames.size(), 3u);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
}

TEST(Present, TheDesktopDCReadsTheDesktopPicture) {
  HDC desktop = GetDC(GetDesktopWindow());
  MemDC m(2, 2, RGB(5, 5, 5));
  BitBlt(m.dc, 0, 0, 2, 2, desktop, 0, 0, SRCCOPY);  // no picture: nothing to copy
  EXPECT_EQ(m.At(0, 0), RGB(5, 5, 5));
  std::vector<uint32_t> picture(4, 0xFF0000FF);
  PixelView view{picture.data(), 2, 2, 8};
  SetDesktopPicture(&view);
  BitBlt(m.dc, 0, 0, 2, 2, desktop, 0, 0, SRCCOPY);
  EXPECT_EQ(m.At(1, 1), RGB(0, 0, 255));
  SetDesktopPicture(nullptr);
  ReleaseDC(GetDesktopWindow(), desktop);
}

TEST(PatBlt, UsesTheSelectedBrush) {
  MemDC m(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
  HBRUSH old = SelectObject(m.dc, brush);
  PatBlt(m.dc, 1, 1, 2, 2, PATCOPY);
  EXPECT_EQ(m.Count(RGB(0, 128, 0)), 4);
  PatBlt(m.dc, 0, 0, 4, 4, PATINVERT);
  EXPECT_EQ(m.Count(RGB(0, 0, 0)), 4);
  SelectObject(m.dc, old);
  DeleteObject(brush);
}

// A new bitmap reads black until drawn on; a first blit that writes all of it makes the black
// unnecessary, one that leaves any pixel alone must not. Large bitmaps reuse the buffers of
// deleted ones, so each case starts from a bitmap of the same size left white.
TEST(BitBlt, ANewBitmapStaysBlackWhereItsFirstBlitDoesNotReach) {
  constexpr int kW = 600, kH = 500;  // large enough to come from the buffers kept for reuse
  struct Case {
    const char* what;
    int x, y, w, h;  // the first blit
    int srcW, srcH;  // its source's size
    bool clip;       // a clip rectangle on the destination that leaves out the last row
    DWORD rop;
    int px, py;      // a pixel that must still read black
  };
  const Case cases[] = {
      {"all but the last column", 0, 0, kW - 1, kH, kW, kH, false, SRCCOPY, kW - 1, 7},
      {"from a smaller source", 0, 0, kW, kH, kW, kH - 1, false, SRCCOPY, 3, kH - 1},
      {"inside a clip rectangle", 0, 0, kW, kH, kW, kH, true, SRCCOPY, 3, kH - 1},
      {"a fill that leaves out the top row", 0, 1, kW, kH, kW, kH, false, WHITENESS, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemDC small(c.srcW, c.srcH, RGB(10, 20, 30));
    {
      MemDC white(kW, kH, RGB(255, 255, 255));
    }
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, kW, kH);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    if (c.clip) IntersectClipRect(dc, 0, 0, kW, kH - 1);
    ASSERT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, small.dc, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dc, c.px, c.py), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace gdi
