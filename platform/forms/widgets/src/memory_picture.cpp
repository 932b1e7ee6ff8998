/*
 * Keeps one owned bitmap selected in a private memory DC and records its size for clearing. Every
 * change of bitmap goes through Select, which frees the one held before.
 */
#include <forms/widgets/memory_picture.h>

namespace forms {

MemoryPicture::MemoryPicture() : hdc_(gdi::CreateCompatibleDC(0)) {}

MemoryPicture::~MemoryPicture() {
  Select(0);
  gdi::DeleteDC(hdc_);
}

void MemoryPicture::Select(gdi::HBITMAP bitmap) {
  if (bitmap) {
    gdi::HGDIOBJ previous = gdi::SelectObject(hdc_, bitmap);
    // Only the first selection gives back the DC's own bitmap; it is kept so that Select(0) can
    // restore it.
    if (!original_) original_ = previous;
  } else if (original_) {
    gdi::SelectObject(hdc_, original_);
    original_ = 0;
  }
  // Deleted only now, because GDI does not delete a bitmap that is still selected into a DC.
  if (bitmap_) gdi::DeleteObject(bitmap_);
  bitmap_ = bitmap;
}

void MemoryPicture::Resize(int width, int height) {
  Select(gdi::CreateCompatibleBitmap(hdc_, width, height));
  width_ = width;
  height_ = height;
  Clear();
}

void MemoryPicture::Clear() {
  if (!bitmap_) return;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(backColor_);
  gdi::RECT all{0, 0, width_, height_};
  gdi::FillRect(hdc_, &all, brush);
  gdi::DeleteObject(brush);
}

void MemoryPicture::Adopt(gdi::HBITMAP bitmap) {
  gdi::PixelView view;
  if (!bitmap || !gdi::GetBitmapPixels(bitmap, &view)) return Release();
  Select(bitmap);
  width_ = view.width;
  height_ = view.height;
}

void MemoryPicture::Release() {
  Select(0);
  width_ = height_ = 0;
}

}  // namespace forms
