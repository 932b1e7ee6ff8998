#pragma once
// Where metafiles are played: a platform/gdi memory DC drawing straight on a picture's pixels,
// with pens, brushes and fonts made on demand from plain descriptions (so a player can keep its
// drawing state as values, save and restore it, and map sizes to device pixels itself). The
// DC stays in MM_TEXT: the players map their own coordinates, so every size (pen widths, font
// heights, corner radii) is scaled the same way.
#include "decoder.h"

#include <gdi/gdi.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace picture {

struct PenDescription {
  int style = gdi::PS_SOLID;
  int width = 1;  // device pixels
  gdi::COLORREF color = 0;
  bool operator==(const PenDescription&) const = default;
};

struct BrushDescription {
  bool hollow = false;
  gdi::COLORREF color = 0xFFFFFF;
  bool operator==(const BrushDescription&) const = default;
};

struct FontDescription {
  int height = 0;       // device pixels; negative asks for the character height
  int width = 0;
  int escapement = 0;   // tenths of a degree, counter-clockwise on the device
  int weight = gdi::FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false;
  std::string face;
  bool operator==(const FontDescription&) const = default;
};

// The gdi layer may set the unused top byte of the pixels it draws; pictures keep it 0.
void ClearUnusedByte(Image& image);

class DeviceCanvas {
public:
  // Draws on `image`'s pixels in place; the image must outlive the canvas.
  explicit DeviceCanvas(Image& image);
  ~DeviceCanvas();
  DeviceCanvas(const DeviceCanvas&) = delete;
  DeviceCanvas& operator=(const DeviceCanvas&) = delete;

  gdi::HDC dc() const { return dc_; }

  // A device coordinate or length kept within reach of the picture: four picture sides beyond
  // its edges (and the 16-bit range of the gdi layer). Drawings never need more; a damaged
  // record's shapes of tens of thousands of pixels would cost the gdi layer seconds each.
  int Clamp(double device) const;

  // Select an object of this description (made once, until the description changes).
  void UsePen(const PenDescription& pen);
  void UseBrush(const BrushDescription& brush);
  void UseFont(const FontDescription& font);

  // A picture's drawing has a budget of work. A few hundred bytes of records can ask for shapes
  // each covering the whole picture many times over, with tens of thousands of edges: each
  // drawing is charged what it will cost with the pen, brush and font selected now, before it is
  // drawn, and a metafile that spends more than any real drawing needs is refused as damaged
  // (20003). The costs count pixels written, edges met on scan lines and pen stamps; the budget
  // is MetafileWorkBudget().
  void ChargeLines(const gdi::POINT* points, std::size_t count, bool closed);  // with the pen
  void ChargePolygons(const gdi::POINT* points, std::size_t count);  // the fill, any shape
  // A rectangle, ellipse, rounded box, arc, pie or chord in this box, outlined, and filled with
  // the brush when `filled` (not an arc).
  void ChargeBox(int left, int top, int right, int bottom, bool filled);
  // Blits (and the pixels of their source) and text backgrounds.
  void ChargeArea(int left, int top, int right, int bottom, std::uint64_t sourcePixels = 0);
  void ChargeText(std::size_t characters);  // with the font selected

private:
  void Charge(std::uint64_t units);
  std::uint64_t RowsCovered(int top, int bottom) const;
  std::uint64_t PenStamp() const;
  bool HollowBrush() const { return brushChosen_ && brushMade_.hollow; }

  Image& image_;
  std::uint64_t budget_ = 0, spent_ = 0;
  int reach_ = 0;
  gdi::HDC dc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HGDIOBJ firstBitmap_ = 0, firstPen_ = 0, firstBrush_ = 0, firstFont_ = 0;
  gdi::HPEN pen_ = 0;
  gdi::HBRUSH brush_ = 0;  // 0 while the hollow (stock) brush is chosen
  bool brushChosen_ = false;
  gdi::HFONT font_ = 0;
  PenDescription penMade_;
  int penWidth_ = 1, fontHeight_ = 13, fontWidth_ = 0;
  BrushDescription brushMade_;
  FontDescription fontMade_;
};

}  // namespace picture
