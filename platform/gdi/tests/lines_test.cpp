// Lines and shapes: the end point rule, pens, and polygon fills by the fill mode.
#include "fixture.h"

#include <vector>

namespace gdi {
namespace {
using testing::MemDC;

// Draws lines and filled shapes on small in-memory surfaces and checks them by pixel colours,
// counts and ink boxes. A guard makes a pen, selects it and undoes both when its scope ends, so it
// must be declared after the surface it draws on, which is then destroyed last. Brushes are
// selected and put back by hand in the same order: old one in, then delete. The polygon tests
// compare the fills with an independent inside test, and the last test runs drawing through a
// logical-to-device mapping.
struct Pens {
  HDC dc;
  // Members are initialised in declaration order, so the pen exists before SelectObject puts it in
  // the DC and hands back the one it replaced.
  HPEN pen, old;
  Pens(HDC d, int style, int width, COLORREF c) : dc(d), pen(CreatePen(style, width, c)), old(SelectObject(d, pen)) {}
  ~Pens() {
    // The old pen goes back first, so the DC no longer uses this one when it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
};

TEST(Lines, DrawEveryPixelUpToButNotIncludingTheEndPoint) {
  struct Case { int x0, y0, x1, y1, pixels; };
  // The expected count is the longer of the two axis distances: (0, 7) to (7, 4) spans 7 by 3 and
  // gives 7 pixels. Equal end points give 0.
  const Case cases[] = {{1, 1, 6, 1, 5}, {6, 1, 1, 1, 5}, {2, 0, 2, 7, 7}, {0, 0, 5, 5, 5}, {5, 5, 0, 0, 5}, {3, 3, 3, 3, 0}, {0, 7, 7, 4, 7}};
  for (const Case& c : cases) {
    MemDC m(8, 8);
    Pens pen(m.dc, PS_SOLID, 1, RGB(255, 255, 255));
    MoveTo(m.dc, c.x0, c.y0);
    LineTo(m.dc, c.x1, c.y1);
    EXPECT_EQ(m.Count(RGB(255, 255, 255)), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(m.At(c.x1, c.y1), RGB(0, 0, 0));
    // With equal end points the start is the excluded end, so nothing may be lit there.
    if (c.pixels > 0) {
      EXPECT_EQ(m.At(c.x0, c.y0), RGB(255, 255, 255));
    }
  }
}

TEST(Lines, JoinedSegmentsMeetWithoutAGapAndMoveTheCurrentPosition) {
  MemDC m(8, 8);
  Pens pen(m.dc, PS_SOLID, 1, RGB(0, 255, 0));
  MoveTo(m.dc, 6, 1);
  LineTo(m.dc, 6, 6);
  LineTo(m.dc, 1, 6);
  // MoveTo returns the position it replaces, x in the low word and y in the high one: the last
  // LineTo ended at (1, 6).
  EXPECT_EQ(MoveTo(m.dc, 0, 0), DWORD(1 | (6 << 16)));
  // Rows 1 to 5 of column 6, then columns 6 down to 2 of row 6: 5 + 5.
  EXPECT_EQ(m.Count(RGB(0, 255, 0)), 10);
  EXPECT_EQ(m.At(6, 6), RGB(0, 255, 0));  // the corner is the second line's start
  EXPECT_EQ(m.At(1, 6), RGB(0, 0, 0));
}

TEST(Lines, NullPensDrawNothingAndWidePensAreThick) {
  MemDC m(12, 12);
  {
    // The inner scope puts the original pen back before the wide one is selected. All 144 pixels
    // of the 12x12 surface must still be black.
    Pens none(m.dc, PS_NULL, 1, RGB(255, 0, 0));
    MoveTo(m.dc, 0, 5);
    LineTo(m.dc, 12, 5);
    EXPECT_EQ(m.Count(RGB(0, 0, 0)), 144);
  }
  Pens wide(m.dc, PS_SOLID, 3, RGB(255, 0, 0));
  MoveTo(m.dc, 3, 5);
  LineTo(m.dc, 8, 5);
  // Three pixels centred on row 5 cover rows 4 to 6, so rows 3 and 7 stay black.
  EXPECT_EQ(m.At(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(m.At(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(m.At(5, 3), RGB(0, 0, 0));
  EXPECT_EQ(m.At(5, 7), RGB(0, 0, 0));
}

TEST(Lines, LinesClipAtTheSurfaceEdges) {
  MemDC m(4, 4);
  Pens pen(m.dc, PS_SOLID, 1, RGB(255, 255, 255));
  MoveTo(m.dc, -100, 2);
  LineTo(m.dc, 100, 2);
  MoveTo(m.dc, -30000, -30000);
  LineTo(m.dc, 30000, 30000);
  EXPECT_EQ(m.Count(RGB(255, 255, 255)), 7);  // the row and the diagonal share (2, 2)
}

TEST(Shapes, PolygonFillModesDifferInTheOverlap) {
  // A pentagram: its centre is outside by the alternate rule and inside by winding.
  const POINT star[] = {{20, 2}, {31, 37}, {2, 15}, {38, 15}, {9, 37}};
  for (int mode : {ALTERNATE, WINDING}) {
    MemDC m(40, 40);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH oldBrush = SelectObject(m.dc, brush);
    // Without an outline, only the fill can colour pixels.
    HPEN oldPen = SelectObject(m.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(m.dc, mode);
    Polygon(m.dc, star, 5);
    // Two edges pass left of this pixel, both running upwards: the crossing count is 2, which is
    // even, while the winding number is not 0.
    EXPECT_EQ(m.At(20, 22), mode == WINDING ? RGB(0, 0, 255) : RGB(0, 0, 0)) << mode;
    EXPECT_EQ(m.At(20, 6), RGB(0, 0, 255));  // a point of the star
    EXPECT_EQ(m.At(2, 35), RGB(0, 0, 0));
    SelectObject(m.dc, oldBrush);
    SelectObject(m.dc, oldPen);
    DeleteObject(brush);
  }
}

// The scan converter against the rule it implements, pixel by pixel: a pixel is filled when its
// centre is inside by the fill mode, counting the edges that cross its row at or left of it.
// Random polygons reach past every side of the surface, so edges start above it and end below.
TEST(Shapes, PolygonFillsMatchThePixelCentreRule) {
  // A fixed seed repeats the same polygons on each run. The shift drops the generator's low bits,
  // which repeat after short periods.
  std::uint32_t seed = 12345;
  auto next = [&seed](int range) { seed = seed * 1103515245u + 12345u; return int((seed >> 8) % unsigned(range)); };
  for (int round = 0; round < 40; ++round) {
    // 3 to 14 points, with coordinates from -10 to 49 on a surface that spans 0 to 39.
    std::vector<POINT> points(std::size_t(3 + next(12)));
    for (POINT& p : points) p = POINT{next(60) - 10, next(60) - 10};
    for (int mode : {ALTERNATE, WINDING}) {
      MemDC m(40, 40);
      HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
      HBRUSH oldBrush = SelectObject(m.dc, brush);
      HPEN oldPen = SelectObject(m.dc, GetStockObject(NULL_PEN));
      SetPolyFillMode(m.dc, mode);
      Polygon(m.dc, points.data(), int(points.size()));
      int wrong = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          int crossings = 0, winding = 0;
          for (std::size_t i = 0; i < points.size(); ++i) {
            POINT a = points[i], b = points[(i + 1) % points.size()];
            int dir = 1;
            // Puts the upper end in a, for the range test and the interpolation; dir keeps the way
            // the edge ran.
            if (a.y > b.y) std::swap(a, b), dir = -1;
            // Horizontal edges are skipped, which also keeps the division below from dividing by
            // zero. Points have whole coordinates and cy ends in .5, so a row never passes through
            // a vertex and counts two edges there.
            if (a.y == b.y || cy < a.y || cy >= b.y) continue;
            // The edge (0, 0) to (10, 20) meets row 9 at 9.5 * 10 / 20 = 4.75: it counts for pixel
            // 5, centre 5.5, but not for pixel 4, centre 4.5.
            if (a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y) <= cx) ++crossings, winding += dir;
          }
          const bool inside = mode == WINDING ? winding != 0 : crossings % 2 == 1;
          // Adds 1 for each pixel that disagrees, so a bad polygon gives one failure with its
          // count.
          wrong += (m.At(x, y) == RGB(255, 255, 255)) != inside;
        }
      EXPECT_EQ(wrong, 0) << "round " << round << ", mode " << mode;
      SelectObject(m.dc, oldBrush);
      SelectObject(m.dc, oldPen);
      DeleteObject(brush);
    }
  }
}

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  MemDC m(10, 10);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  HBRUSH oldBrush = SelectObject(m.dc, brush);
  Pens pen(m.dc, PS_SOLID, 1, RGB(200, 0, 0));
  Rectangle(m.dc, 1, 1, 6, 5);  // right and bottom are outside
  EXPECT_EQ(m.At(1, 1), RGB(200, 0, 0));
  EXPECT_EQ(m.At(5, 4), RGB(200, 0, 0));
  EXPECT_EQ(m.At(6, 4), RGB(0, 0, 0));
  EXPECT_EQ(m.At(3, 2), RGB(0, 0, 200));
  // The box is 5 by 4 pixels: 20 in all, 14 on the border and 3 by 2 inside.
  EXPECT_EQ(m.Count(RGB(200, 0, 0)), 14);
  EXPECT_EQ(m.Count(RGB(0, 0, 200)), 6);
  SelectObject(m.dc, GetStockObject(HOLLOW_BRUSH));
  Ellipse(m.dc, 0, 0, 10, 10);  // hollow: only an outline
  // This pixel lies inside the ellipse, so a fill would have changed the rectangle's blue.
  EXPECT_EQ(m.At(3, 2), RGB(0, 0, 200));
  SelectObject(m.dc, oldBrush);
  DeleteObject(brush);
}

TEST(Shapes, EllipsesPiesAndChordsStayInTheirBox) {
  for (int shape = 0; shape < 4; ++shape) {
    MemDC m(30, 30);
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    HBRUSH old = SelectObject(m.dc, brush);
    if (shape == 0) Ellipse(m.dc, 5, 5, 25, 21);
    // Arcs run counterclockwise from the first radial point to the second, here from the right of
    // the centre (15, 13) to its top.
    if (shape == 1) Pie(m.dc, 5, 5, 25, 21, 25, 13, 15, 5);   // the upper right quarter
    if (shape == 2) Chord(m.dc, 5, 5, 25, 21, 25, 13, 5, 13);  // the upper half
    if (shape == 3) RoundRect(m.dc, 5, 5, 25, 21, 8, 8);
    const RECT ink = m.InkBox(RGB(0, 0, 0));
    EXPECT_GE(ink.left, 5) << shape;
    EXPECT_GE(ink.top, 5) << shape;
    EXPECT_LE(ink.right, 25) << shape;
    EXPECT_LE(ink.bottom, 21) << shape;
    if (shape == 0 || shape == 3) {
      EXPECT_EQ(m.At(15, 13), RGB(0, 200, 0)) << shape;
    }
    if (shape == 1) {
      EXPECT_EQ(m.At(20, 9), RGB(0, 200, 0));
      EXPECT_EQ(m.At(9, 17), RGB(0, 0, 0));
    }
    if (shape == 2) {
      EXPECT_EQ(m.At(15, 8), RGB(0, 200, 0));
      EXPECT_EQ(m.At(15, 18), RGB(0, 0, 0));
    }
    if (shape == 3) {
      EXPECT_EQ(m.At(6, 6), RGB(0, 0, 0));  // a rounded corner
      EXPECT_EQ(m.At(15, 6), RGB(0, 200, 0));
    }
    SelectObject(m.dc, old);
    DeleteObject(brush);
  }
}

TEST(Mapping, AnisotropicMapsLogicalToDevice) {
  MemDC m(20, 20);
  // The mode comes first, because extents cannot be changed in a fixed mode such as MM_TEXT.
  SetMapMode(m.dc, MM_ANISOTROPIC);
  SetWindowOrgEx(m.dc, 100, 100, nullptr);
  SetWindowExtEx(m.dc, 1000, 1000, nullptr);
  SetViewportOrgEx(m.dc, 2, 2, nullptr);
  SetViewportExtEx(m.dc, 10, -10, nullptr);
  POINT p{600, 400};
  LPtoDP(m.dc, &p, 1);
  // x is (600 - 100) * 10 / 1000 + 2 = 7; y is (400 - 100) * -10 / 1000 + 2 = -1, as the negative
  // extent flips the axis.
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, -1);
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 0));
  RECT r{100, 100, 600, -400};  // device (2, 2) to (7, 7)
  FillRect(m.dc, &r, brush);
  EXPECT_EQ(GetPixel(m.dc, 100, 100), RGB(255, 255, 0));  // GetPixel maps too
  SetMapMode(m.dc, MM_TEXT);
  // Columns and rows 2 to 6, 5 by 5 pixels.
  EXPECT_EQ(m.Count(RGB(255, 255, 0)), 25);
  EXPECT_EQ(m.At(2, 2), RGB(255, 255, 0));
  DeleteObject(brush);
}

}  // namespace
}  // namespace gdi
