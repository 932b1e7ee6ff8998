// Fonts and text: the height sign rule, extents that match the rendered glyphs, face matching,
// rotation about the reference point, the background modes and glyphs without antialiasing.
#include "fixture.h"

#include <cstring>
#include <string>

namespace gdi {
namespace {
using testing::MemDC;

struct Font {
  HDC dc;
  HFONT font, old;
  Font(HDC d, int height, const char* face, int escapement = 0, int weight = FW_NORMAL, bool underline = false)
      : dc(d), font(CreateFont(height, 0, escapement, 0, weight, 0, underline, 0, 0, 0, 0, 0, 0, face)),
        old(SelectObject(d, font)) {}
  ~Font() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

SIZE Extent(HDC dc, const std::string& text) {
  SIZE s;
  EXPECT_TRUE(GetTextExtentPoint(dc, text.c_str(), int(text.size()), &s));
  return s;
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheCharacter) {
  MemDC m(4, 4);
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    {
      Font f(m.dc, 30, face);
      EXPECT_EQ(Extent(m.dc, "Ag").cy, 30) << face;
    }
    Font f(m.dc, -30, face);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(m.dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 30) << face;
    EXPECT_GT(tm.tmInternalLeading, 0) << face;
    EXPECT_EQ(Extent(m.dc, "Ag").cy, tm.tmHeight) << face;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  }
}

TEST(Fonts, FaceNamesMapToMetricCompatibleFaces) {
  MemDC m(4, 4);
  const std::string text = "The quick brown fox";
  auto width = [&](const char* face, const std::string& t) {
    Font f(m.dc, -40, face);
    return Extent(m.dc, t).cx;
  };
  EXPECT_EQ(width("Arial", text), width("Liberation Sans", text));
  EXPECT_EQ(width("Times New Roman", text), width("Liberation Serif", text));
  EXPECT_EQ(width("Courier New", "iiii"), width("Courier New", "MMMM"));  // fixed pitch
  EXPECT_NE(width("Arial", "iiii"), width("Arial", "MMMM"));
  EXPECT_NE(width("Arial", text), width("Times New Roman", text));
  Font bold(m.dc, -40, "Arial", 0, FW_BOLD);
  EXPECT_GT(Extent(m.dc, text).cx, width("Arial", text));
}

TEST(Text, ExtentsMatchTheRenderedGlyphsWithoutAntialiasing) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    MemDC m(300, 80, RGB(0, 0, 0));
    Font f(m.dc, 40, face);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(255, 255, 0));
    const std::string text = "Hxgy";
    const SIZE s = Extent(m.dc, text);
    TextOut(m.dc, 20, 10, text.c_str(), int(text.size()));
    const RECT ink = m.InkBox(RGB(0, 0, 0));
    EXPECT_GE(ink.left, 20) << face;
    EXPECT_LE(ink.left, 20 + 4) << face;  // the left side bearing of H
    EXPECT_LE(ink.right, 20 + s.cx + 2) << face;  // a "y" may overhang its advance a little
    EXPECT_GE(ink.right, 20 + s.cx - 6) << face;
    EXPECT_GE(ink.top, 10) << face;
    EXPECT_LE(ink.bottom, 10 + s.cy) << face;
    EXPECT_GE(ink.bottom, 10 + s.cy - 6) << face;  // the descenders reach near the cell bottom
    // Every pixel is the text colour or untouched.
    const int inked = m.Count(RGB(255, 255, 0));
    EXPECT_GT(inked, 100) << face;
    EXPECT_EQ(inked + m.Count(RGB(0, 0, 0)), 300 * 80) << face;
  }
}

TEST(Text, OpaqueModeFillsTheCellTransparentKeepsTheBackground) {
  MemDC m(200, 60, RGB(0, 0, 255));
  Font f(m.dc, 30, "Arial");
  SetTextColor(m.dc, RGB(255, 255, 255));
  SetBkColor(m.dc, RGB(255, 0, 0));
  const SIZE s = Extent(m.dc, "Wide");
  EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
  TextOut(m.dc, 5, 5, "Wide", 4);
  EXPECT_EQ(m.Count(RGB(255, 0, 0)) + m.Count(RGB(255, 255, 255)), s.cx * s.cy);
  const RECT cell = m.InkBox(RGB(0, 0, 255));
  EXPECT_EQ(cell.left, 5);
  EXPECT_EQ(cell.top, 5);
  EXPECT_EQ(cell.right, 5 + s.cx);
  EXPECT_EQ(cell.bottom, 5 + s.cy);
  MemDC t(200, 60, RGB(0, 0, 255));
  Font g(t.dc, 30, "Arial");
  SetBkMode(t.dc, TRANSPARENT);
  TextOut(t.dc, 5, 5, "Wide", 4);
  EXPECT_EQ(t.Count(RGB(255, 0, 0)), 0);
}

TEST(Text, EscapementRotatesAboutTheCellsTopLeft) {
  struct Case { int escapement; int dx0, dy0, dx1, dy1; };  // the ink box relative to (100, 100)
  MemDC probe(4, 4);
  SIZE s;
  {
    Font f(probe.dc, 30, "Arial");
    s = Extent(probe.dc, "Text");
  }
  const Case cases[] = {
      {900, 0, -s.cx, s.cy, 0},      // reads upwards, the cell's bottom to the right
      {1800, -s.cx, -s.cy, 0, 0},    // upside down to the left
      {2700, -s.cy, 0, 0, s.cx},     // reads downwards
  };
  for (const Case& c : cases) {
    MemDC m(200, 200);
    Font f(m.dc, 30, "Arial", c.escapement);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(255, 255, 255));
    EXPECT_EQ(Extent(m.dc, "Text").cx, s.cx);  // the extent is the unrotated one
    TextOut(m.dc, 100, 100, "Text", 4);
    const RECT ink = m.InkBox(RGB(0, 0, 0));
    const int slack = 4;
    EXPECT_GE(ink.left, 100 + c.dx0 - 1) << c.escapement;
    EXPECT_GE(ink.top, 100 + c.dy0 - 1) << c.escapement;
    EXPECT_LE(ink.right, 100 + c.dx1 + 1) << c.escapement;
    EXPECT_LE(ink.bottom, 100 + c.dy1 + 1) << c.escapement;
    EXPECT_GE((ink.right - ink.left) + (ink.bottom - ink.top), s.cx + s.cy / 2 - slack) << c.escapement;
  }
  // 45 degrees: the text runs up and to the right of the reference point.
  MemDC m(200, 200);
  Font f(m.dc, 30, "Arial", 450);
  SetBkMode(m.dc, TRANSPARENT);
  SetTextColor(m.dc, RGB(255, 255, 255));
  TextOut(m.dc, 50, 150, "Text", 4);
  const RECT ink = m.InkBox(RGB(0, 0, 0));
  EXPECT_GE(ink.left, 50);
  EXPECT_LT(ink.top, 150 - s.cx / 2);
}

TEST(Text, UnderlineAndUtf8AndLatin1) {
  MemDC a(200, 50), b(200, 50);
  {
    Font f(a.dc, 30, "Arial");
    SetBkMode(a.dc, TRANSPARENT), SetTextColor(a.dc, RGB(255, 255, 255));
    TextOut(a.dc, 0, 0, "ooo", 3);
  }
  Font g(b.dc, 30, "Arial", 0, FW_NORMAL, true);
  SetBkMode(b.dc, TRANSPARENT), SetTextColor(b.dc, RGB(255, 255, 255));
  TextOut(b.dc, 0, 0, "ooo", 3);
  EXPECT_GT(b.InkBox(RGB(0, 0, 0)).bottom, a.InkBox(RGB(0, 0, 0)).bottom);
  // "é" in UTF-8 and in Windows-1252 is one character of one width.
  EXPECT_EQ(Extent(b.dc, "\xC3\xA9").cx, Extent(b.dc, "\xE9").cx);
  EXPECT_EQ(Extent(b.dc, "\xC3\xA9").cx, Extent(b.dc, "e").cx);
  EXPECT_EQ(Extent(b.dc, "").cx, 0);
}

}  // namespace
}  // namespace gdi
