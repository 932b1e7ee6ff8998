// Pens and lines: MoveTo, LineTo and Polyline. A line is drawn as GDI draws it: every pixel from
// the start point up to, but not including, the end point, so joined segments meet without a
// doubled pixel. Pens wider than one pixel are round.
#include "canvas.h"

#include <cmath>

namespace gdi::detail {

DevicePen PenOf(const DC& dc) {
  DevicePen p;
  const Pen* pen = FindPen(dc.pen);
  if (!pen || pen->style == PS_NULL) {
    p.null = true;
    return p;
  }
  p.style = pen->style;
  p.pixel = PixelFromColor(pen->color);
  p.width = pen->width <= 1 ? 1 : std::max(1, std::abs(ScaleX(dc, pen->width)));
  return p;
}

namespace {

// On and off run lengths of the styled pens, in pixels.
bool DashOn(int style, int phase) {
  static const int dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
  const int* runs = nullptr;
  int count = 0;
  switch (style) {
    case PS_DASH: runs = dash, count = 2; break;
    case PS_DOT: runs = dot, count = 2; break;
    case PS_DASHDOT: runs = dashDot, count = 4; break;
    case PS_DASHDOTDOT: runs = dashDotDot, count = 6; break;
    default: return true;
  }
  int period = 0;
  for (int i = 0; i < count; ++i) period += runs[i];
  int at = phase % period;
  for (int i = 0; i < count; ++i) {
    if (at < runs[i]) return i % 2 == 0;
    at -= runs[i];
  }
  return true;
}

void StampDisk(Canvas& canvas, int cx, int cy, int width, uint32_t pixel) {
  const double r = width / 2.0;
  const int top = cy - width / 2, bottom = top + width;
  for (int y = top; y < bottom; ++y) {
    const double dy = y + 0.5 - (top + r);
    const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
    const double mid = cx - width / 2 + r;
    const int x0 = int(std::ceil(mid - half - 0.5)), x1 = int(std::ceil(mid + half - 0.5));
    canvas.Span(y, x0, x1, pixel);
  }
}

}  // namespace

void DrawLine(Canvas& canvas, const DevicePen& pen, POINT a, POINT b, int* phase) {
  if (pen.null) return;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  const int steps = std::max(dx, dy);
  int x = a.x, y = a.y;
  // Bresenham along the major axis; the error term rounds halves toward the start.
  int err = (dx >= dy ? dx : dy) / 2;
  const bool styled = pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME && pen.width == 1;
  for (int i = 0; i < steps; ++i) {
    const bool on = !styled || DashOn(pen.style, (*phase)++);
    if (on) {
      if (pen.width == 1)
        canvas.Plot(x, y, pen.pixel);
      else
        StampDisk(canvas, x, y, pen.width, pen.pixel);
    }
    if (dx >= dy) {
      x += sx;
      err -= dy;
      if (err < 0) y += sy, err += dx;
    } else {
      y += sy;
      err -= dx;
      if (err < 0) x += sx, err += dy;
    }
  }
  // A wide pen is round at its ends, so the end point gets its cap too.
  if (pen.width > 1 && steps > 0) StampDisk(canvas, b.x, b.y, pen.width, pen.pixel);
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

DWORD MoveTo(HDC hdc, int x, int y) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  POINT old = dc->position;
  dc->position = POINT{S16(x), S16(y)};
  return (uint32_t(uint16_t(old.x))) | (uint32_t(uint16_t(old.y)) << 16);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  if (previous) *previous = dc->position;
  dc->position = POINT{S16(x), S16(y)};
  return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  const POINT to{S16(x), S16(y)};
  Canvas canvas(*dc);
  int phase = 0;
  DrawLine(canvas, PenOf(*dc), ToDevice(*dc, dc->position.x, dc->position.y), ToDevice(*dc, to.x, to.y), &phase);
  dc->position = to;
  Present(*dc, canvas.Changed());
  return 1;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DC* dc = FindDC(hdc);
  if (!dc || !points || count < 2) return 0;
  Canvas canvas(*dc);
  const DevicePen pen = PenOf(*dc);
  int phase = 0;
  for (int i = 1; i < count; ++i)
    DrawLine(canvas, pen, ToDevice(*dc, S16(points[i - 1].x), S16(points[i - 1].y)),
             ToDevice(*dc, S16(points[i].x), S16(points[i].y)), &phase);
  Present(*dc, canvas.Changed());
  return 1;
}

}  // namespace gdi
