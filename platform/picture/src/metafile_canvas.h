#pragma once
// Where metafiles are played: a platform/gdi memory DC drawing straight on a picture's pixels,
// with pens, brushes and fonts made on demand from plain descriptions (so a player can keep its
// drawing state as values, save and restore it, and map sizes to device pixels itself). The
// DC stays in MM_TEXT: the players map their own coordinates, so every size (pen widths, font
// heights, corner radii) is scaled the same way.
#include "decoder.h"

#include <gdi/gdi.h>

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

private:
  int reach_ = 0;
  gdi::HDC dc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HGDIOBJ firstBitmap_ = 0, firstPen_ = 0, firstBrush_ = 0, firstFont_ = 0;
  gdi::HPEN pen_ = 0;
  gdi::HBRUSH brush_ = 0;  // 0 while the hollow (stock) brush is chosen
  bool brushChosen_ = false;
  gdi::HFONT font_ = 0;
  PenDescription penMade_;
  BrushDescription brushMade_;
  FontDescription fontMade_;
};

}  // namespace picture
