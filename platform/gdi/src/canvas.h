#pragma once
// A clipped pixel writer for lines, shapes and text; it remembers the rectangle it changed.
// Internal to lumi_gdi.
#include "objects.h"

namespace gdi::detail {

struct Canvas {
  PixelView view;
  RECT area;  // where it may draw: the surface, cut by the DC's clip rectangle
  RECT dirty{};
  bool touched = false;

  explicit Canvas(const DC& dc) : view(SurfaceOf(dc)), area(DrawArea(dc, view)) {}

  void Mark(int x0, int y, int x1) {
    if (!touched) {
      dirty = RECT{x0, y, x1, y + 1};
      touched = true;
      return;
    }
    dirty.left = std::min(dirty.left, x0), dirty.right = std::max(dirty.right, x1);
    dirty.top = std::min(dirty.top, y), dirty.bottom = std::max(dirty.bottom, y + 1);
  }
  // Pixels [x0, x1) of row y.
  void Span(int y, int x0, int x1, uint32_t pixel) {
    if (y < area.top || y >= area.bottom) return;
    x0 = std::max(x0, area.left), x1 = std::min(x1, area.right);
    if (x1 <= x0) return;
    std::fill(view.row(y) + x0, view.row(y) + x1, pixel);
    Mark(x0, y, x1);
  }
  void Plot(int x, int y, uint32_t pixel) {
    if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) return;
    view.row(y)[x] = pixel;
    Mark(x, y, x + 1);
  }
  RECT Changed() const { return touched ? dirty : RECT{}; }
};

// A pen in device units, ready to draw.
struct DevicePen {
  bool null = false;
  int width = 1;
  int style = PS_SOLID;
  uint32_t pixel = 0;
};
DevicePen PenOf(const DC& dc);

// Draws a line from a to b without the end point; `phase` carries a dash pattern along joined
// segments.
void DrawLine(Canvas& canvas, const DevicePen& pen, POINT a, POINT b, int* phase);
// Fills polygons given in device coordinates (counts[i] points each) by the fill mode.
void FillPolygons(Canvas& canvas, const POINT* points, const int* counts, int polygons, int fillMode, uint32_t pixel);

}  // namespace gdi::detail
