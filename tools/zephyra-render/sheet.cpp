/*
 * Builds one image out of many frames. ComposeSheet shrinks the frames, works out the grid from
 * the first one's size and copies the pixels in, then wraps the same pixel buffer in a bitmap so
 * that text can be drawn over the result. The pasting and labelling loops compute the same grid
 * positions and must stay in step.
 */
#include "sheet.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <algorithm>

namespace render {
namespace {

constexpr int kColumns = 4;
constexpr int kGap = 6;
constexpr int kLabel = 18;
constexpr int kTitle = 26;
constexpr int kCaption = 24;
constexpr int kMaxCellWidth = 400;

// Nearest-neighbour shrink, enough to keep a sheet of large frames a viewable size.
Picture Shrink(const Picture& p, int width) {
  if (p.width <= width) return p;
  Picture out;
  out.width = width;
  // The height keeps the aspect ratio, so 800x600 at width 400 becomes 400x300. A very flat
  // picture such as 1000x2 would round to 0 and is held at 1.
  out.height = std::max(1, int(int64_t(p.height) * width / p.width));
  out.pixels.resize(size_t(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[size_t(y) * out.width + x] =
          p.pixels[size_t(int64_t(y) * p.height / out.height) * p.width +
                   size_t(int64_t(x) * p.width / out.width)];
  return out;
}

// Nothing is clipped here: the caller must make sure the cell fits inside the sheet at this
// position.
void Paste(Picture& sheet, const Picture& cell, int left, int top) {
  for (int y = 0; y < cell.height; ++y)
    std::copy_n(cell.pixels.data() + size_t(y) * cell.width, cell.width,
                sheet.pixels.data() + size_t(top + y) * sheet.width + left);
}

// Labels drawn with the gdi layer's own text, on the sheet's pixels.
void Label(gdi::HDC dc, int x, int y, const std::string& text, int height) {
  // A negative height asks for the character height rather than the full line cell, as in Win32.
  const gdi::HFONT font = gdi::CreateFont(-height, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0,
                                          0, "DejaVu Sans");
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::RGB(230, 230, 230));
  gdi::TextOut(dc, x, y, text.c_str(), int(text.size()));
  // The font must be out of the DC before it is deleted.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(font);
}

}  // namespace

Picture ComposeSheet(const std::vector<Picture>& cells, const std::vector<int>& states,
                     const std::string& title, const std::string& caption) {
  std::vector<Picture> shrunk;
  for (const Picture& c : cells) shrunk.push_back(Shrink(c, kMaxCellWidth));
  // The first cell sets the grid for all, so the cells should share one size. With no cells, 1x1
  // stands in.
  const int cw = shrunk.empty() ? 1 : shrunk[0].width, ch = shrunk.empty() ? 1 : shrunk[0].height;
  // Rounds up: 5 cells need (5 + 3) / 4 = 2 rows.
  const int rows = (int(shrunk.size()) + kColumns - 1) / kColumns;
  Picture sheet;
  sheet.width = kColumns * (cw + kGap) + kGap;
  const int cellsBottom = kTitle + rows * (ch + kLabel + kGap);
  sheet.height = cellsBottom + kGap + (caption.empty() ? 0 : kCaption);
  sheet.pixels.assign(size_t(sheet.width) * sheet.height, 0x00202020);
  for (size_t i = 0; i < shrunk.size(); ++i) {
    const int left = kGap + int(i % kColumns) * (cw + kGap);
    // The picture sits kLabel below the top of its slot, leaving room for the label. With 400x300
    // cells, cell 5 is in column 1 of row 1: left 412, top 26 + 324 + 18 = 368.
    const int top = kTitle + int(i / kColumns) * (ch + kLabel + kGap) + kLabel;
    Paste(sheet, shrunk[i], left, top);
  }
  // Draw the labels through a bitmap over the sheet's own pixels.
  gdi::PixelView view{sheet.pixels.data(), sheet.width, sheet.height,
                      std::ptrdiff_t(sheet.width) * 4};
  // The bitmap draws straight into sheet.pixels, so the vector must keep its storage until the
  // bitmap is deleted.
  const gdi::HBITMAP bitmap = gdi::CreateBitmapOverPixels(view, {});
  const gdi::HDC dc = gdi::CreateCompatibleDC(0);
  const gdi::HGDIOBJ replaced = gdi::SelectObject(dc, bitmap);
  Label(dc, kGap, 4, title, 15);
  // Stops at the shorter list, so cells without a state go unlabelled.
  for (size_t i = 0; i < shrunk.size() && i < states.size(); ++i) {
    const int left = kGap + int(i % kColumns) * (cw + kGap);
    const int top = kTitle + int(i / kColumns) * (ch + kLabel + kGap);
    Label(dc, left, top + 2, states[i] == 0 ? "before" : "present " + std::to_string(states[i]),
          12);
  }
  if (!caption.empty()) Label(dc, kGap, cellsBottom + 2, caption, 15);
  gdi::SelectObject(dc, replaced);
  gdi::DeleteDC(dc);
  gdi::DeleteObject(bitmap);
  return sheet;
}

}  // namespace render
