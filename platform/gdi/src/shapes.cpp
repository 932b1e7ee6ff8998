// Filled shapes for metafile playback: polygons (alternate and winding), rectangles, rounded
// rectangles, ellipses, arcs, pies and chords. The interior is filled with the selected brush
// by sampling pixel centres, then the outline is drawn with the selected pen.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace gdi::detail {

// Scan conversion with an active edge list: edges are sorted by their top, and a scan line
// looks only at the edges that cross it, so a shape of many edges (a large ellipse has tens of
// thousands) costs its crossings per line rather than all its edges per line.
void FillPolygons(Canvas& canvas, const POINT* points, const int* counts, int polygons, int fillMode, uint32_t pixel) {
  struct Edge { double x0, y0, x1, y1; int dir; };
  std::vector<Edge> edges;
  int top = INT32_MAX, bottom = INT32_MIN;
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    const int n = counts[k];
    for (int i = 0; i < n; ++i) {
      // The modulo joins the last vertex back to the first, so callers pass open point lists. Each
      // vertex is `a` once, before any swap, which is why `a.y` alone is enough for top and
      // bottom.
      POINT a = p[i], b = p[(i + 1) % n];
      top = std::min(top, a.y), bottom = std::max(bottom, a.y);
      // A horizontal edge has no height to divide by in the crossing formula, and the edges at
      // either side of it already bound the rows.
      if (a.y == b.y) continue;
      int dir = 1;
      // Edges are stored top to bottom; `dir` keeps the direction the swap loses, for the winding
      // count.
      if (a.y > b.y) std::swap(a, b), dir = -1;
      edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), dir});
    }
    p += n;
  }
  if (edges.empty()) return;
  top = std::max(top, canvas.area.top), bottom = std::min(bottom, canvas.area.bottom);
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  struct Cross { double x; int dir; };
  std::vector<Cross> crossings;
  // These point into `edges`, which must not grow or be sorted again from here on.
  std::vector<const Edge*> active;
  size_t next = 0;
  for (int y = top; y < bottom; ++y) {
    // Vertices have whole y values and rows are sampled at half, so no sample meets a vertex. An
    // edge from y 2 to y 5 crosses rows 2, 3 and 4.
    const double cy = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= cy) active.push_back(&edges[next++]);
    // Runs after the additions: when clipping starts the scan below the shape's top, the first row
    // takes in edges that have already ended, and they must go before crossings are computed.
    std::erase_if(active, [cy](const Edge* e) { return cy >= e->y1; });
    crossings.clear();
    for (const Edge* e : active)
      crossings.push_back(Cross{e->x0 + (cy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
    std::sort(crossings.begin(), crossings.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].dir;
      // Crossings of all polygons are mixed in one sorted row, so under the alternate rule a
      // polygon inside another cuts a hole.
      const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // A pixel belongs to the span when its centre is at or right of the left crossing and left
      // of the right one. Crossings at 2.5 and 6.0 give x0 = 2 and x1 = 6, so pixels 2 to 5 are
      // filled, and shapes sharing an edge don't both paint the same pixel.
      const int x0 = int(std::ceil(crossings[i].x - 0.5)), x1 = int(std::ceil(crossings[i + 1].x - 0.5));
      canvas.Span(y, x0, x1, pixel);
    }
  }
}

namespace {

bool BrushOf(const DC& dc, uint32_t* pixel) {
  const Brush* b = FindBrush(dc.brush);
  if (!b || b->hollow) return false;
  *pixel = PixelFromColor(b->color);
  return true;
}

std::vector<POINT> ToDevicePoints(const DC& dc, const POINT* points, int count) {
  std::vector<POINT> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[size_t(i)] = ToDevice(dc, S16(points[i].x), S16(points[i].y));
  return out;
}

// One phase runs through all segments, so a dash pattern continues round corners instead of
// restarting. DrawLine leaves out the end point, so with a one-pixel pen an open outline stops
// just short of its last point.
void Outline(Canvas& canvas, const DevicePen& pen, const std::vector<POINT>& pts, bool closed) {
  int phase = 0;
  for (size_t i = 1; i < pts.size(); ++i) DrawLine(canvas, pen, pts[i - 1], pts[i], &phase);
  if (closed && pts.size() > 1) DrawLine(canvas, pen, pts.back(), pts.front(), &phase);
}

// Fills and outlines device polygons on a DC and presents the result.
BOOL DrawShape(DC& dc, const std::vector<POINT>& pts, const std::vector<int>& counts, bool fill, bool closed) {
  Canvas canvas(dc);
  uint32_t pixel = 0;
  // All polygons go to the filler in one call so the fill mode can act between them, and before
  // the outlines so that the pen lies on top.
  if (fill && BrushOf(dc, &pixel)) FillPolygons(canvas, pts.data(), counts.data(), int(counts.size()), dc.polyFillMode, pixel);
  const DevicePen pen = PenOf(dc);
  size_t at = 0;
  for (int n : counts) {
    // The counts must add up to no more than the number of points, as they cut `pts` into
    // consecutive runs.
    std::vector<POINT> one(pts.begin() + long(at), pts.begin() + long(at + size_t(n)));
    Outline(canvas, pen, one, closed);
    at += size_t(n);
  }
  Present(dc, canvas.Changed());
  return 1;
}

struct Box { double cx, cy, rx, ry; };

// Corners are sorted after mapping, since a mapping mode can flip an axis. Device edges 0 and 10
// give centre 4.5 and radius 4.5, so the shape reaches from pixel 0 to pixel 9.
Box BoxOf(const DC& dc, int left, int top, int right, int bottom) {
  POINT a = ToDevice(dc, S16(left), S16(top)), b = ToDevice(dc, S16(right), S16(bottom));
  if (a.x > b.x) std::swap(a.x, b.x);
  if (a.y > b.y) std::swap(a.y, b.y);
  // The right and bottom edges are outside the shape, as with Rectangle.
  return Box{(a.x + b.x - 1) / 2.0, (a.y + b.y - 1) / 2.0, (b.x - a.x - 1) / 2.0, (b.y - a.y - 1) / 2.0};
}

// Points along the ellipse from angle a0 counter-clockwise (screen y down) to a1, in device units.
void ArcPoints(const Box& box, double a0, double a1, std::vector<POINT>* out) {
  while (a1 <= a0) a1 += 2 * std::numbers::pi;
  const double perimeter = 2 * std::numbers::pi * std::max(box.rx, box.ry);
  // About one step per two pixels of arc, judged by the larger radius. A quarter circle of radius
  // 50 has 78.5 pixels of arc and gets 39 steps.
  const int steps = std::max(8, int(perimeter * (a1 - a0) / (2 * std::numbers::pi) / 2));
  // Both ends are included, giving steps + 1 points. Neighbours that round to the same pixel do no
  // harm: a line of no length draws nothing.
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    out->push_back(POINT{int(std::lround(box.cx + box.rx * std::cos(a))), int(std::lround(box.cy - box.ry * std::sin(a)))});
  }
}

// Returns the ellipse's parameter angle, not the plain one, so that ArcPoints meets the ray from
// the centre through the point. With radii 20 and 10 and a point 10 right and 10 up, atan2(200,
// 100) is about 63 degrees, which lands near 8.9 right and 8.9 up, on that ray.
double AngleOf(const Box& box, const DC& dc, int x, int y) {
  POINT p = ToDevice(dc, S16(x), S16(y));
  return std::atan2(-(p.y - box.cy) * std::max(box.rx, 1e-9), (p.x - box.cx) * std::max(box.ry, 1e-9));
}

enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  const Box box = BoxOf(*dc, left, top, right, bottom);
  std::vector<POINT> pts;
  // With the centre first, the path runs out to the arc's start, and closing it draws the second
  // radius.
  if (kind == ArcKind::Pie) pts.push_back(POINT{int(std::lround(box.cx)), int(std::lround(box.cy))});
  // Equal start and end angles give the whole ellipse, because ArcPoints adds a full turn when the
  // end isn't past the start.
  ArcPoints(box, AngleOf(box, *dc, xs, ys), AngleOf(box, *dc, xe, ye), &pts);
  return DrawShape(*dc, pts, {int(pts.size())}, kind != ArcKind::Arc, kind != ArcKind::Arc);
}

}  // namespace
}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DC* dc = FindDC(hdc);
  if (!dc || !points || count < 2) return 0;
  return DrawShape(*dc, ToDevicePoints(*dc, points, count), {count}, true, true);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
  DC* dc = FindDC(hdc);
  if (!dc || !points || !counts || polygons <= 0) return 0;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    // Every count is checked before any drawing, so one short polygon rejects the whole call.
    if (counts[i] < 2) return 0;
    total += counts[i];
  }
  return DrawShape(*dc, ToDevicePoints(*dc, points, total), std::vector<int>(counts, counts + polygons), true, true);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  POINT a = ToDevice(*dc, S16(left), S16(top)), b = ToDevice(*dc, S16(right), S16(bottom));
  if (a.x > b.x) std::swap(a.x, b.x);
  if (a.y > b.y) std::swap(a.y, b.y);
  Canvas canvas(*dc);
  const DevicePen pen = PenOf(*dc);
  uint32_t pixel = 0;
  // Without a pen GDI fills one pixel less on the right and at the bottom.
  const int shrink = pen.null ? 1 : 0;
  if (BrushOf(*dc, &pixel))
    for (int y = a.y; y < b.y - shrink; ++y) canvas.Span(y, a.x, b.x - shrink, pixel);
  // The outline lies inside the box, on its last column and row: for 0 to 10 it runs along 0 and
  // 9. An empty box would put those corners before the first ones.
  if (!pen.null && b.x - a.x > 0 && b.y - a.y > 0) {
    Outline(canvas, pen, {a, POINT{b.x - 1, a.y}, POINT{b.x - 1, b.y - 1}, POINT{a.x, b.y - 1}}, true);
  }
  Present(*dc, canvas.Changed());
  return 1;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  const Box whole = BoxOf(*dc, left, top, right, bottom);
  // The arguments are full corner diameters, hence the halving; the limit to the box's own radius
  // keeps opposite corners from overlapping.
  const double rx = std::min(std::abs(ScaleX(*dc, S16(ellipseWidth))) / 2.0, whole.rx);
  const double ry = std::min(std::abs(ScaleY(*dc, S16(ellipseHeight))) / 2.0, whole.ry);
  const double l = whole.cx - whole.rx, r = whole.cx + whole.rx, t = whole.cy - whole.ry, b = whole.cy + whole.ry;
  const double pi = std::numbers::pi;
  std::vector<POINT> pts;
  // The corners follow counter-clockwise from the top right, and the straight sides come from
  // joining one arc's end to the next one's start. Changing the order would cross the outline.
  ArcPoints(Box{r - rx, t + ry, rx, ry}, 0, pi / 2, &pts);
  ArcPoints(Box{l + rx, t + ry, rx, ry}, pi / 2, pi, &pts);
  ArcPoints(Box{l + rx, b - ry, rx, ry}, pi, 3 * pi / 2, &pts);
  ArcPoints(Box{r - rx, b - ry, rx, ry}, 3 * pi / 2, 2 * pi, &pts);
  return DrawShape(*dc, pts, {int(pts.size())}, true, true);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = FindDC(hdc);
  if (!dc) return 0;
  std::vector<POINT> pts;
  ArcPoints(BoxOf(*dc, left, top, right, bottom), 0, 2 * std::numbers::pi, &pts);
  // The point at a full turn repeats the first one; closing the outline draws that last step.
  pts.pop_back();
  return DrawShape(*dc, pts, {int(pts.size())}, true, true);
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Arc);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Pie);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  return DrawArc(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Chord);
}

}  // namespace gdi
