#include "metafile_canvas.h"

#include <gdi/surface.h>

#include <algorithm>
#include <cmath>

namespace picture {

void ClearUnusedByte(Image& image) {
  for (uint32_t& p : image.pixels) p &= 0x00FFFFFF;
}

int DeviceCanvas::Clamp(double device) const {
  if (!(device == device)) return 0;  // NaN
  return int(std::lround(std::clamp(device, std::max(-32768.0, -4.0 * reach_), std::min(32767.0, 5.0 * reach_))));
}

DeviceCanvas::DeviceCanvas(Image& image) : reach_(std::max(image.width, image.height)) {
  dc_ = gdi::CreateCompatibleDC(0);
  gdi::PixelView view{image.pixels.data(), image.width, image.height,
                      std::ptrdiff_t(image.width) * 4};
  bitmap_ = gdi::CreateBitmapOverPixels(view, {});
  if (!dc_ || !bitmap_) {
    if (bitmap_) gdi::DeleteObject(bitmap_);
    if (dc_) gdi::DeleteDC(dc_);
    Fail(error::kNoMemory, "no device context left to draw a metafile on");
  }
  firstBitmap_ = gdi::SelectObject(dc_, bitmap_);
  gdi::SetMapMode(dc_, gdi::MM_TEXT);
}

DeviceCanvas::~DeviceCanvas() {
  if (firstPen_) gdi::SelectObject(dc_, firstPen_);
  if (firstBrush_) gdi::SelectObject(dc_, firstBrush_);
  if (firstFont_) gdi::SelectObject(dc_, firstFont_);
  gdi::SelectObject(dc_, firstBitmap_);
  if (pen_) gdi::DeleteObject(pen_);
  if (brush_) gdi::DeleteObject(brush_);
  if (font_) gdi::DeleteObject(font_);
  gdi::DeleteObject(bitmap_);
  gdi::DeleteDC(dc_);
}

void DeviceCanvas::UsePen(const PenDescription& pen) {
  if (pen_ && pen == penMade_) return;
  // A pen is stamped along every line it draws, so its cost grows with its area: a damaged
  // record's pen of thousands of pixels would take minutes. No drawing needs one wider than this.
  constexpr int kWidestPen = 128;
  gdi::HPEN made = gdi::CreatePen(pen.style, std::clamp(pen.width, 1, kWidestPen), pen.color);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc_, made);
  if (!firstPen_) firstPen_ = previous;
  if (pen_) gdi::DeleteObject(pen_);
  pen_ = made;
  penMade_ = pen;
}

void DeviceCanvas::UseBrush(const BrushDescription& brush) {
  if (brushChosen_ && brush == brushMade_) return;
  gdi::HBRUSH made = brush.hollow ? gdi::HBRUSH(0) : gdi::CreateSolidBrush(brush.color);
  gdi::HGDIOBJ previous =
      gdi::SelectObject(dc_, made ? made : gdi::GetStockObject(gdi::NULL_BRUSH));
  if (!firstBrush_) firstBrush_ = previous;
  if (brush_) gdi::DeleteObject(brush_);
  brush_ = made;
  brushMade_ = brush;
  brushChosen_ = true;
}

void DeviceCanvas::UseFont(const FontDescription& font) {
  if (font_ && font == fontMade_) return;
  // Glyphs are rasterised at their full size, at a cost that grows with the square of the height;
  // a damaged record asking for letters of tens of thousands of pixels gets the tallest we draw.
  constexpr int kTallestFont = 1024;
  const int height = std::clamp(font.height, -kTallestFont, kTallestFont);
  const int width = std::clamp(font.width, 0, kTallestFont);
  gdi::HFONT made = gdi::CreateFont(height, width, font.escapement, font.escapement,
                                    font.weight, font.italic, font.underline, font.strikeOut,
                                    gdi::ANSI_CHARSET, gdi::OUT_DEFAULT_PRECIS,
                                    gdi::CLIP_DEFAULT_PRECIS, gdi::DEFAULT_QUALITY,
                                    gdi::DEFAULT_PITCH, font.face.c_str());
  gdi::HGDIOBJ previous = gdi::SelectObject(dc_, made);
  if (!firstFont_) firstFont_ = previous;
  if (font_) gdi::DeleteObject(font_);
  font_ = made;
  fontMade_ = font;
}

}  // namespace picture
