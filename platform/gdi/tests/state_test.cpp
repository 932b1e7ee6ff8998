// The DC state that metafiles lean on: the clip rectangle, SaveDC / RestoreDC and text alignment.
#include "fixture.h"

#include <functional>
#include <tuple>

namespace gdi {
namespace {
using testing::MemDC;

// Checks DC state through what later drawing leaves on the surface and through the count of live
// handles. Different drawing calls run under one accumulated clip, saved states are restored and
// must bring back pen, background mode and clip, and a string is drawn under three alignments
// whose ink is compared. Objects deleted while a DC or one of its saved states holds them must
// last until the last holder lets go.
TEST(Clip, EveryKindOfDrawingStaysInsideTheClipRectangle) {
  MemDC src(10, 10, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 200));
  HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  const RECT whole{0, 0, 10, 10};
  const std::function<void(HDC)> draws[] = {
      [&](HDC dc) { BitBlt(dc, 0, 0, 10, 10, src.dc, 0, 0, SRCCOPY); },
      [&](HDC dc) { StretchBlt(dc, 0, 0, 10, 10, src.dc, 0, 0, 5, 5, SRCCOPY); },
      [&](HDC dc) { FillRect(dc, &whole, brush); },
      [&](HDC dc) { PatBlt(dc, 0, 0, 10, 10, WHITENESS); },
      [&](HDC dc) { SelectObject(dc, pen); MoveTo(dc, 0, 0); LineTo(dc, 10, 10); },
      [&](HDC dc) { SelectObject(dc, brush); Ellipse(dc, -5, -5, 15, 15); },
      [&](HDC dc) { SelectObject(dc, font); TextOut(dc, 0, -2, "WWW", 3); },
      [&](HDC dc) { for (int i = 0; i < 10; ++i) SetPixel(dc, i, i, RGB(1, 1, 1)); },
  };
  for (const auto& draw : draws) {
    MemDC m(10, 10, RGB(9, 9, 9));
    // Some draws select an object and leave it there, so the originals are noted here and put back
    // below, before the shared pen, brush and font are deleted.
    HGDIOBJ oldPen = SelectObject(m.dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldFont = SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    IntersectClipRect(m.dc, 2, 2, 8, 8);
    EXPECT_EQ(IntersectClipRect(m.dc, 3, 3, 20, 6), 2);  // clips accumulate: x 3..7, y 3..5
    draw(m.dc);
    const RECT ink = m.InkBox(RGB(9, 9, 9));
    // The clips (2, 2, 8, 8) and (3, 3, 20, 6) meet in (3, 3, 8, 6), right and bottom excluded.
    EXPECT_GE(ink.left, 3);
    EXPECT_GE(ink.top, 3);
    EXPECT_LE(ink.right, 8);
    EXPECT_LE(ink.bottom, 6);
    // Some ink must remain, or a call that drew nothing would pass the bounds above.
    EXPECT_GT(ink.right, ink.left);
    SelectClipRgn(m.dc, 0);
    // (0, 0) lay outside both clips, so the copy shows only if the clip is gone.
    BitBlt(m.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(m.At(0, 0), RGB(200, 0, 0));
    SelectObject(m.dc, oldPen), SelectObject(m.dc, oldBrush), SelectObject(m.dc, oldFont);
  }
  DeleteObject(brush);
  DeleteObject(pen);
  DeleteObject(font);
}

TEST(SaveDC, RestoresObjectsModesAndClipAndHoldsWhatItSaved) {
  // Counted before the MemDC exists, so its own handles appear in the final count.
  const int before = LiveHandleCount();
  MemDC m(8, 8);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(m.dc, red);
  SetBkMode(m.dc, TRANSPARENT);
  EXPECT_EQ(SaveDC(m.dc), 1);
  SelectObject(m.dc, GetStockObject(WHITE_PEN));
  SetBkMode(m.dc, OPAQUE);
  IntersectClipRect(m.dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(m.dc), 2);
  EXPECT_TRUE(DeleteObject(red));  // still held by the first saved state
  // -1 takes the newest state, which has the white pen, OPAQUE and the 1x1 clip; 1 then goes back
  // to the first, with the red pen and no clip.
  EXPECT_TRUE(RestoreDC(m.dc, -1));
  EXPECT_TRUE(RestoreDC(m.dc, 1));
  EXPECT_FALSE(RestoreDC(m.dc, 1));  // nothing left to restore
  EXPECT_EQ(GetBkMode(m.dc), TRANSPARENT);
  MoveTo(m.dc, 0, 4);
  LineTo(m.dc, 8, 4);
  EXPECT_EQ(m.Count(RGB(255, 0, 0)), 8);  // the red pen is back, and no clip
  SelectObject(m.dc, oldPen);           // the deleted pen goes now
  EXPECT_EQ(LiveHandleCount(), before + 2);  // the MemDC's own DC and bitmap
}

TEST(SaveDC, DeletingTheDCReleasesTheSavedStates) {
  const int before = LiveHandleCount();
  HDC dc = CreateCompatibleDC(0);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(dc, brush);
  SaveDC(dc);
  SaveDC(dc);
  // The current state and both saved ones hold the brush, so the count returns to its start only
  // if DeleteDC releases all three.
  DeleteObject(brush);
  DeleteDC(dc);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(TextAlign, MovesTheReferencePoint) {
  auto inkOf = [](int align) {
    MemDC m(200, 100);
    HFONT font = CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(m.dc, font);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(255, 255, 255));
    SetTextAlign(m.dc, align);
    // The reference point is mid-surface, leaving room for the text to move left and up.
    TextOut(m.dc, 100, 50, "Hm", 2);
    TEXTMETRIC tm;
    // Measured while the font is still selected, as both calls use the DC's current font.
    GetTextMetrics(m.dc, &tm);
    SIZE s;
    GetTextExtentPoint(m.dc, "Hm", 2, &s);
    SelectObject(m.dc, old);
    DeleteObject(font);
    return std::tuple{m.InkBox(RGB(0, 0, 0)), tm, s};
  };
  const auto [top, tm, s] = inkOf(TA_TOP | TA_LEFT);
  const auto [baseline, tm2, s2] = inkOf(TA_BASELINE | TA_CENTER);
  const auto [bottom, tm3, s3] = inkOf(TA_BOTTOM | TA_RIGHT);
  // TA_TOP puts the top of the text cell at y = 50 and the baseline one ascent lower; TA_BASELINE
  // puts the baseline itself at 50. TA_BOTTOM lifts the cell by its full height.
  EXPECT_EQ(top.top - baseline.top, tm.tmAscent);
  EXPECT_EQ(top.top - bottom.top, tm.tmHeight);
  // Centring moves the text left by half its width, rounded down: a width of 41 would give 20.
  EXPECT_EQ(top.left - baseline.left, s.cx / 2);
  EXPECT_EQ(top.left - bottom.left, s.cx);
  EXPECT_EQ(baseline.bottom, 50);  // "Hm" has no descender: the ink ends on the baseline
}

}  // namespace
}  // namespace gdi
