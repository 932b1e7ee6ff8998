#include "metafile_canvas.h"

#include <gdi/surface.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace picture {

namespace {

constexpr std::uint64_t kPerCall = 64;      // finding the DC, selecting, presenting
constexpr std::uint64_t kPerEdge = 16;      // sorting it into the edge list
// An edge met on a scan line: a division, and its place among the line's crossings. With ten
// thousand crossings a line, a crossing costs as much as fifty pixels written.
constexpr std::uint64_t kPerCrossing = 48;

std::uint64_t Span(int a, int b) { return std::uint64_t(std::abs(std::int64_t(b) - a)); }

}  // namespace

void ClearUnusedByte(Image& image) {
  for (uint32_t& p : image.pixels) p &= 0x00FFFFFF;
}

int DeviceCanvas::Clamp(double device) const {
  if (!(device == device)) return 0;  // NaN
  return int(std::lround(std::clamp(device, std::max(-32768.0, -4.0 * reach_), std::min(32767.0, 5.0 * reach_))));
}

DeviceCanvas::DeviceCanvas(Image& image) : image_(image), budget_(MetafileWorkBudget()), reach_(std::max(image.width, image.height)) {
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
  penWidth_ = std::clamp(pen.width, 1, kWidestPen);
  gdi::HPEN made = gdi::CreatePen(pen.style, penWidth_, pen.color);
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
  fontHeight_ = height, fontWidth_ = width;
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

void DeviceCanvas::Charge(std::uint64_t units) {
  spent_ = units > std::numeric_limits<std::uint64_t>::max() - spent_ ? std::numeric_limits<std::uint64_t>::max()
                                                                       : spent_ + units;
  if (spent_ > budget_)
    Fail(error::kReadFailed, "metafile: the drawing asks for more work than any picture needs (damaged records)");
}

std::uint64_t DeviceCanvas::RowsCovered(int top, int bottom) const {
  if (top > bottom) std::swap(top, bottom);
  return Span(std::clamp(top, 0, image_.height), std::clamp(bottom + 1, 0, image_.height));
}

// A pen wider than a pixel is a disk stamped at every step of a line.
std::uint64_t DeviceCanvas::PenStamp() const {
  if (penMade_.style == gdi::PS_NULL) return 0;
  const std::uint64_t width = std::uint64_t(std::max(1, penWidth_));
  return width == 1 ? 1 : width * (width + 1);
}

void DeviceCanvas::ChargeLines(const gdi::POINT* points, std::size_t count, bool closed) {
  const std::size_t segments = count < 2 ? 0 : closed ? count : count - 1;
  std::uint64_t steps = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const gdi::POINT a = points[i], b = points[(i + 1) % count];
    steps += std::max(Span(a.x, b.x), Span(a.y, b.y));
  }
  Charge(kPerCall + std::uint64_t(count) + steps * PenStamp());
}

void DeviceCanvas::ChargePolygons(const gdi::POINT* points, std::size_t count) {
  if (count == 0 || HollowBrush()) return Charge(kPerCall + std::uint64_t(count));
  int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
  std::uint64_t crossings = 0;  // an edge crosses every scan line it spans
  for (std::size_t i = 0; i < count; ++i) {
    const gdi::POINT a = points[i], b = points[(i + 1) % count];
    left = std::min(left, a.x), right = std::max(right, a.x);
    top = std::min(top, a.y), bottom = std::max(bottom, a.y);
    crossings += RowsCovered(a.y, b.y);
  }
  const std::uint64_t columns = Span(std::clamp(left, 0, image_.width), std::clamp(right + 1, 0, image_.width));
  Charge(kPerCall + std::uint64_t(count) * kPerEdge + crossings * kPerCrossing + RowsCovered(top, bottom) * columns);
}

void DeviceCanvas::ChargeBox(int left, int top, int right, int bottom, bool filled) {
  const std::uint64_t rows = RowsCovered(top, bottom);
  const std::uint64_t columns = Span(std::clamp(std::min(left, right), 0, image_.width),
                                     std::clamp(std::max(left, right) + 1, 0, image_.width));
  // The gdi layer draws curves through a point for every two pixels of their length; the shapes
  // are convex, so a scan line meets two of their edges.
  const std::uint64_t perimeter = 2 * (Span(left, right) + Span(top, bottom)) + 8;
  std::uint64_t units = kPerCall + perimeter + perimeter * PenStamp();
  if (filled && !HollowBrush()) units += perimeter / 2 * kPerEdge + rows * 2 * kPerCrossing + rows * columns;
  Charge(units);
}

void DeviceCanvas::ChargeArea(int left, int top, int right, int bottom, std::uint64_t sourcePixels) {
  const std::uint64_t columns = Span(std::clamp(std::min(left, right), 0, image_.width),
                                     std::clamp(std::max(left, right), 0, image_.width));
  Charge(kPerCall + RowsCovered(top, bottom) * columns + sourcePixels);
}

// A glyph is rasterised and blended over its whole cell.
void DeviceCanvas::ChargeText(std::size_t characters) {
  const std::uint64_t height = std::uint64_t(std::abs(fontHeight_)) + 1;
  const std::uint64_t width = fontWidth_ > 0 ? std::uint64_t(fontWidth_) + 1 : height;
  Charge(kPerCall + std::uint64_t(characters) * (kPerCall + height * width));
}

}  // namespace picture
