#pragma once
// An off-screen picture: a memory device context with a bitmap of a given size, for composing
// what a picture box will show. It can take over a decoded picture's bitmap.
#include <gdi/gdi.h>

namespace forms {

class MemoryPicture {
public:
  MemoryPicture();
  ~MemoryPicture();
  MemoryPicture(const MemoryPicture&) = delete;
  MemoryPicture& operator=(const MemoryPicture&) = delete;

  gdi::HDC hdc() const { return hdc_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // A new picture of this size in the background colour (black unless set).
  void Resize(int width, int height);
  void SetBackColor(gdi::COLORREF color) { backColor_ = color; }
  // Fills the picture with the background colour ("no picture").
  void Clear();
  // Takes over `bitmap` (deleted with this picture or the next one); the size becomes its size.
  void Adopt(gdi::HBITMAP bitmap);
  // Gives the picture up: back to a 0 x 0 picture, freeing the bitmap.
  void Release();

private:
  void Select(gdi::HBITMAP bitmap);

  gdi::HDC hdc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HBITMAP original_ = 0;
  gdi::COLORREF backColor_ = gdi::RGB(0, 0, 0);
  int width_ = 0;
  int height_ = 0;
};

}  // namespace forms
