// The handle table: what each call creates is gone after it is deleted, selections return what
// they replaced, and objects in use cannot be freed under a DC.
#include "fixture.h"

namespace gdi {
namespace {

TEST(Handles, EveryObjectIsGoneAfterItsDelete) {
  const int before = LiveHandleCount();
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  for (HANDLE16 h : {dc, bitmap, brush, pen, font}) EXPECT_NE(h, 0);
  EXPECT_EQ(LiveHandleCount(), before + 5);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(LiveHandleCount(), before);
  // Stale handles are refused, not freed twice.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(Handles, SelectReturnsWhatItReplacedByKind) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP a = CreateCompatibleBitmap(dc, 4, 4), b = CreateCompatibleBitmap(dc, 4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBITMAP first = SelectObject(dc, a);
  EXPECT_NE(first, 0);
  EXPECT_EQ(SelectObject(dc, b), a);
  HPEN oldPen = SelectObject(dc, pen);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, b), b);  // a pen selection leaves the bitmap alone
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  EXPECT_EQ(SelectObject(dc, first), b);
  EXPECT_EQ(SelectObject(dc, 0), 0);
  EXPECT_EQ(SelectObject(0, a), 0);
  DeleteObject(pen);
  DeleteObject(a);
  DeleteObject(b);
  DeleteDC(dc);
}

TEST(Handles, ASelectedBitmapStaysAndASelectedPenGoesWithItsDC) {
  const int before = LiveHandleCount();
  HDC dc = CreateCompatibleDC(0), other = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  HBITMAP old = SelectObject(dc, bitmap);
  EXPECT_FALSE(DeleteObject(bitmap));        // the DC would draw on freed pixels
  EXPECT_EQ(SelectObject(other, bitmap), 0);  // one DC at a time
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 9, 9));
  SelectObject(dc, pen);
  EXPECT_TRUE(DeleteObject(pen));  // goes when the DC lets go of it
  MoveTo(dc, 0, 1);
  EXPECT_TRUE(LineTo(dc, 4, 1));  // still draws with it meanwhile
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(9, 9, 9));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(dc);
  DeleteDC(other);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(Handles, StockObjectsAreNotCountedAndNeverDeleted) {
  const int before = LiveHandleCount();
  for (int stock : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
    HGDIOBJ h = GetStockObject(stock);
    EXPECT_NE(h, 0);
    EXPECT_FALSE(DeleteObject(h));
  }
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(Handles, BitmapsOverPixelsAreNotCopiedAndReleaseTheirOwner) {
  std::vector<uint32_t> pixels(6, 0xFF102030);
  uint32_t* data = pixels.data();
  HBITMAP adopted = CreateBitmapFromPixels(3, 2, std::move(pixels));
  PixelView view;
  ASSERT_TRUE(GetBitmapPixels(adopted, &view));
  EXPECT_EQ(view.pixels, data);
  EXPECT_EQ(view.width, 3);
  EXPECT_EQ(view.stride, 12);

  uint32_t buffer[4] = {0, 0, 0, 0};
  bool released = false;
  HBITMAP borrowed = CreateBitmapOverPixels(PixelView{buffer, 2, 2, 8}, [&] { released = true; });
  HDC dc = CreateCompatibleDC(0);
  HBITMAP old = SelectObject(dc, borrowed);
  SetPixel(dc, 1, 1, RGB(255, 0, 0));
  EXPECT_EQ(buffer[3] & 0xFFFFFF, 0xFF0000u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(borrowed);
  EXPECT_TRUE(released);
  DeleteObject(adopted);
  EXPECT_EQ(CreateBitmapFromPixels(3, 2, std::vector<uint32_t>(5)), 0);  // too few pixels
  EXPECT_EQ(CreateCompatibleBitmap(0, 0, 5), 0);
  EXPECT_EQ(CreateCompatibleBitmap(0, 20000, 20000), 0);  // 1.6 GB: refused, not allocated
}

// Large bitmaps get rows that are not a multiple of 2 KiB apart (at 1024 or 2048 pixels wide a
// narrow column would fall into a few cache sets); every pixel a blit puts there comes back as it
// went in, and a new bitmap is black to its last visible column.
TEST(Handles, LargeBitmapsHavePaddedRowsThatBlitsHonour) {
  for (int width : {640, 1024, 1280, 1920, 2048, 2560}) {
    SCOPED_TRACE(width);
    const int height = 480;
    std::vector<uint32_t> pattern(size_t(width) * height);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    const std::vector<uint32_t> expected = pattern;
    HBITMAP picture = CreateBitmapFromPixels(width, height, std::move(pattern));
    HBITMAP padded = CreateCompatibleBitmap(0, width, height);
    HBITMAP back = CreateBitmapFromPixels(width, height, std::vector<uint32_t>(size_t(width) * height, 0x123456));
    PixelView view;
    ASSERT_TRUE(GetBitmapPixels(padded, &view));
    EXPECT_GE(view.stride, std::ptrdiff_t(width) * 4);
    EXPECT_NE(view.stride % 2048, 0);
    EXPECT_GE(SurfaceRowPixels(width, height), width);
    EXPECT_NE(SurfaceRowPixels(width, height) % 512, 0);  // a window surface's rows likewise
    EXPECT_EQ(view.row(height - 1)[width - 1] & 0xFFFFFF, 0u);

    HDC from = CreateCompatibleDC(0), on = CreateCompatibleDC(0), to = CreateCompatibleDC(0);
    HGDIOBJ olds[] = {SelectObject(from, picture), SelectObject(on, padded), SelectObject(to, back)};
    BitBlt(on, 0, 0, width, height, from, 0, 0, SRCCOPY);
    BitBlt(to, 0, 0, width, height, on, 0, 0, SRCCOPY);
    PixelView result;
    ASSERT_TRUE(GetBitmapPixels(back, &result));
    int off = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) off += (result.row(y)[x] & 0xFFFFFF) != expected[size_t(y) * width + x];
    EXPECT_EQ(off, 0);
    SelectObject(from, olds[0]), SelectObject(on, olds[1]), SelectObject(to, olds[2]);
    for (HDC dc : {from, on, to}) DeleteDC(dc);
    for (HBITMAP b : {picture, padded, back}) DeleteObject(b);
  }
  EXPECT_EQ(SurfaceRowPixels(100, 100), 100);  // small bitmaps stay as wide as they are
}

TEST(Handles, DCStateSettersReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(0);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, 9), 0);  // not a mode: refused
  EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(RealizePalette(dc), 0);
  EXPECT_EQ(SetTextColor(0, 0), CLR_INVALID);
  DeleteDC(dc);
}

}  // namespace
}  // namespace gdi
