#pragma once
// A memory DC with its own bitmap, filled and read back pixel by pixel, for the layer's tests.
#include <gdi/gdi.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace gdi::testing {

struct MemDC {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HBITMAP old = 0;
  int width = 0, height = 0;

  MemDC(int w, int h, COLORREF fill = RGB(0, 0, 0)) : width(w), height(h) {
    dc = CreateCompatibleDC(0);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    Fill(fill);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MemDC(const MemDC&) = delete;
  MemDC& operator=(const MemDC&) = delete;

  void Fill(COLORREF c) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(dc, x, y, c);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  // A picture in which every pixel differs: red = x, green = y, blue = x + y.
  void Gradient() {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(dc, x, y, RGB(x, y, x + y));
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(x, y) == c;
    return n;
  }
  // The bounding box of the pixels that are not `background` (empty when there are none).
  RECT InkBox(COLORREF background) const {
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != background) {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        }
    if (r.right <= r.left) r = RECT{};
    return r;
  }
};

}  // namespace gdi::testing
