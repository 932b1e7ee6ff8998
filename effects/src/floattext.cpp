// FLOATTEXT and SETSHADOWDROPS: a line of text, optionally rotated, in a small box with an
// optional drop shadow, flown in a straight line across a device context without a trail.
//
// All text is drawn once, before the flight, into three box-sized bitmaps: a panel, a mask
// (black where text or shadow are) and a colour image (text and shadow on black). Each frame is
// composed off screen from the background saved once at the start, the panel, the mask (AND)
// and the colour image (XOR), and copied to the device context in one blit. A frame is drawn at
// the position of step k but carries the box one step further in a positive direction, and its
// margin of one step plus two pixels holds background, so it covers where the box was before.
// The saved background reaches one step beyond the flight area: the last frame of a flight to
// the right or downwards reads that far, and a narrower copy would leave a strip of stale pixels
// beside the box at the end.
#include "floattext.h"

#include "int16_math.h"
#include "zephyra2.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zephyra {
namespace {

// Degrees per radian as the box arithmetic has always used it (not 180 / pi).
constexpr double kDegreesPerRadian = 57.3;

int16_t g_shadowDx = 2;
int16_t g_shadowDy = 2;

int16_t Abs16(int16_t v) { return Low16(v < 0 ? -int(v) : int(v)); }

}  // namespace

int16_t ShadowDx() { return g_shadowDx; }
int16_t ShadowDy() { return g_shadowDy; }

RotatedText RotateTextExtent(double angle, int16_t cx, int16_t cy) {
  if (angle == 0.0) return RotatedText{cx, cy, 0, cy};
  switch (Trunc16(angle)) {
    case 90: return RotatedText{cy, cx, 0, 0};
    case 180: return RotatedText{cx, cy, cx, 0};
    case 270: return RotatedText{cy, cx, cy, cx};
    case 360: return RotatedText{cx, cy, 0, cy};
    default: break;
  }
  const double r = angle / kDegreesPerRadian;
  const int16_t ys = Trunc16(cx * std::sin(r)), xc = Trunc16(cx * std::cos(r));
  auto sinOf = [&](double degrees) { return Trunc16(cy * std::sin(degrees / kDegreesPerRadian)); };
  int16_t p, q;
  if (angle <= 90) {
    const double rp = (90 - angle) / kDegreesPerRadian;
    p = Trunc16(cy * std::cos(rp) * std::cos(r) / std::sin(rp));
    q = Trunc16(cy * std::sin(rp));
  } else if (angle < 180) {
    p = sinOf(180 - angle), q = sinOf(angle - 90);
  } else if (angle < 270) {
    p = sinOf(angle - 180), q = sinOf(270 - angle);
  } else {
    p = sinOf(angle - 180), q = sinOf(angle - 270);
  }
  RotatedText t;
  t.boxW = Add16(Abs16(xc), Abs16(p));
  t.boxH = Add16(Abs16(ys), Abs16(q));
  if (angle <= 90) t.textX = 0, t.textYoff = q;
  else if (angle < 180) t.textX = Abs16(xc), t.textYoff = 0;
  else if (angle < 270) t.textX = t.boxW, t.textYoff = Abs16(ys);
  else t.textX = p, t.textYoff = t.boxH;
  return t;
}

TextBox LayOutTextBox(const RotatedText& text, int16_t shadow, int16_t shadowDx, int16_t shadowDy) {
  TextBox box;
  box.width = Add16(Add16(Mul16(shadow, shadowDx), text.boxW), 8);
  box.height = Add16(Add16(Mul16(shadow, shadowDy), text.boxH), 8);
  box.textX = Add16(text.textX, 4);
  box.textY = Sub16(Sub16(Sub16(box.height, text.textYoff), 4), shadowDy);
  box.shadowX = Add16(shadowDx, box.textX);
  box.shadowY = Add16(shadowDy, box.textY);
  return box;
}

Flight PlanFlight(int16_t xStart, int16_t yStart, int16_t xEnd, int16_t yEnd, const TextBox& box) {
  Flight f;
  const int16_t dx = Sub16(xEnd, xStart), dy = Sub16(yEnd, yStart);
  const int m = std::max(std::abs(int(dx)), std::abs(int(dy)));
  f.frames = std::max(1, m / 2);
  f.dxStep = xEnd == xStart ? 0.0 : double(dx) / f.frames;
  f.dyStep = yEnd == yStart ? 0.0 : double(dy) / f.frames;
  f.minX = std::min(xStart, xEnd), f.minY = std::min(yStart, yEnd);
  const int16_t maxX = std::max(xStart, xEnd), maxY = std::max(yStart, yEnd);
  f.areaW = Add16(box.width, Sub16(maxX, f.minX));
  f.areaH = Add16(box.height, Sub16(maxY, f.minY));
  f.frameW = Add16(Add16(Abs16(Trunc16(f.dxStep)), box.width), 2);
  f.frameH = Add16(Add16(Abs16(Trunc16(f.dyStep)), box.height), 2);
  f.backgroundW = Add16(Add16(f.areaW, 2), Abs16(Trunc16(f.dxStep)));
  f.backgroundH = Add16(Add16(f.areaH, 2), Abs16(Trunc16(f.dyStep)));
  return f;
}

namespace {

using namespace gdi;

// A bitmap compatible with `hdc`, made and deleted by the caller.
HBITMAP Bitmap(HDC hdc, int w, int h) { return CreateCompatibleBitmap(hdc, w, h); }

void FillBox(HDC m, const TextBox& box, COLORREF color) {
  const RECT r{0, 0, box.width, box.height};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(m, &r, brush);
  DeleteObject(brush);
}

// Draws one polyline with a pen made for it and deleted right after.
void PenLines(HDC m, COLORREF color, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(m, pen);
  const POINT* p = points.begin();
  MoveTo(m, p->x, p->y);
  for (++p; p != points.end(); ++p) LineTo(m, p->x, p->y);
  SelectObject(m, old);
  DeleteObject(pen);
}

void DrawPanel(HDC m, const TextBox& box, int16_t style) {
  const int w = box.width, h = box.height;
  const COLORREF grey = RGB(128, 128, 128), light = RGB(192, 192, 192), white = RGB(255, 255, 255);
  switch (style) {
    case 1:
      FillBox(m, box, grey);
      break;
    case 2:
      FillBox(m, box, light);
      PenLines(m, grey, {{w - 1, 1}, {w - 1, h - 1}, {1, h - 1}});
      PenLines(m, white, {{1, h - 1}, {1, 1}, {w - 1, 1}});
      break;
    case 3:
      FillBox(m, box, light);
      PenLines(m, grey, {{3, h - 3}, {3, 3}, {w - 3, 3}});
      PenLines(m, grey, {{w - 1, 1}, {w - 1, h - 1}, {1, h - 1}});
      PenLines(m, white, {{3, h - 3}, {w - 3, h - 3}, {w - 3, 3}});
      PenLines(m, white, {{1, h - 1}, {1, 1}, {w - 1, 1}});
      break;
    default:
      break;
  }
}

// The text (and its shadow) in `ink` and `shadowInk` on a `ground` filled box.
void DrawText(HDC m, const TextBox& box, const char* text, int length, bool shadow, COLORREF ground,
              COLORREF shadowInk, COLORREF ink) {
  FillBox(m, box, ground);
  if (shadow) {
    SetTextColor(m, shadowInk);
    TextOut(m, box.shadowX, box.shadowY, text, length);
  }
  SetTextColor(m, ink);
  TextOut(m, box.textX, box.textY, text, length);
}

// Counts up to `pause`; volatile so that the count is really made.
void Pause(int16_t pause) {
  volatile int32_t count = 0;
  while (count < pause) {
    count = count + 1;
  }
}

}  // namespace
}  // namespace zephyra

extern "C" ZEPHYRA2_API int16_t SETSHADOWDROPS(int16_t shadowDx, int16_t shadowDy) {
  zephyra::g_shadowDx = shadowDx;
  zephyra::g_shadowDy = shadowDy;
  return 1;
}

extern "C" ZEPHYRA2_API int32_t FLOATTEXT(uint16_t hdc, int16_t xStart, int16_t yStart, int16_t xEnd,
                                          int16_t yEnd, const char* text, const char* faceName,
                                          int16_t fontHeight, uint32_t textColor, int16_t boxStyle,
                                          int16_t shadow, int16_t pause, double angle) {
  using namespace zephyra;
  using namespace gdi;
  // A missing string is drawn as an empty one rather than read through a null pointer.
  if (!text) text = "";
  if (!faceName) faceName = "";
  // Styles above 3 have no panel drawing; they fly without a box, as style 0.
  if (boxStyle > 3) boxStyle = 0;
  const int16_t shadowDx = g_shadowDx, shadowDy = g_shadowDy;
  const int length = int(std::strlen(text));

  HDC m = CreateCompatibleDC(hdc);
  SetBkMode(m, TRANSPARENT);
  const int oldMapMode = SetMapMode(m, MM_TEXT);
  HFONT font = CreateFont(fontHeight, 0, Trunc16(angle * 10.0), 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
  HGDIOBJ oldFont = SelectObject(m, font);
  SIZE extent{};
  GetTextExtentPoint(m, text, length, &extent);
  const TextBox box = LayOutTextBox(RotateTextExtent(angle, Low16(extent.cx), Low16(extent.cy)), shadow, shadowDx, shadowDy);

  HBITMAP panel = Bitmap(hdc, box.width, box.height);
  HGDIOBJ firstOfM = SelectObject(m, panel);
  DrawPanel(m, box, boxStyle);
  HBITMAP colour = Bitmap(hdc, box.width, box.height);
  SelectObject(m, colour);
  DrawText(m, box, text, length, shadow != 0, RGB(0, 0, 0), RGB(128, 128, 128), textColor);
  HBITMAP mask = Bitmap(hdc, box.width, box.height);
  SelectObject(m, mask);
  DrawText(m, box, text, length, shadow != 0, RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0));
  SelectObject(m, oldFont);
  SetMapMode(m, oldMapMode);
  DeleteObject(font);

  const Flight flight = PlanFlight(xStart, yStart, xEnd, yEnd, box);
  HBITMAP frame = Bitmap(hdc, flight.frameW, flight.frameH);
  HBITMAP background = Bitmap(hdc, flight.backgroundW, flight.backgroundH);
  SelectObject(m, background);
  BitBlt(m, 0, 0, flight.backgroundW, flight.backgroundH, hdc, flight.minX, flight.minY, SRCCOPY);
  const double offX = flight.dxStep >= 0 ? flight.dxStep : 0, offY = flight.dyStep >= 0 ? flight.dyStep : 0;
  HDC f = CreateCompatibleDC(hdc);
  HGDIOBJ firstOfF = SelectObject(f, frame);

  // Without its surfaces (a flight area too large for memory) the flight is not drawn: drawing
  // through whatever M still holds would put stale bitmaps on the screen.
  const bool surfaces = frame && background && panel && mask && colour;
  double ox = surfaces ? 0 : flight.frames * flight.dxStep, oy = 0;
  // A flight whose screen no longer wants it (the show ended meanwhile) stops after its frame.
  for (int k = 1; surfaces && k <= flight.frames && !gdi::DrawingStopRequested(hdc); ++k) {
    ox = k * flight.dxStep, oy = k * flight.dyStep;
    const double sx = ox >= 0 ? ox : flight.areaW + ox - box.width;
    const double sy = oy >= 0 ? oy : flight.areaH + oy - box.height;
    SelectObject(m, background);
    BitBlt(f, 0, 0, flight.frameW, flight.frameH, m, Trunc16(sx), Trunc16(sy), SRCCOPY);
    const int16_t bx = Trunc16(offX), by = Trunc16(offY + 1.0);
    if (boxStyle > 0) {
      SelectObject(m, panel);
      BitBlt(f, bx, by, box.width, box.height, m, 0, 0, SRCCOPY);
    }
    SelectObject(m, mask);
    BitBlt(f, bx, by, box.width, box.height, m, 0, 0, SRCAND);
    SelectObject(m, colour);
    BitBlt(f, bx, by, box.width, box.height, m, 0, 0, SRCINVERT);
    BitBlt(hdc, Trunc16(xStart + ox), Trunc16(yStart + oy), flight.frameW, flight.frameH, f, 0, 0, SRCCOPY);
    Pause(pause);
  }

  SelectObject(m, firstOfM);
  DeleteDC(m);
  SelectObject(f, firstOfF);
  DeleteDC(f);
  DeleteObject(mask);
  DeleteObject(colour);
  DeleteObject(frame);
  DeleteObject(panel);
  DeleteObject(background);
  const double result = std::trunc(xStart + ox + box.width);
  return int32_t(result);
}
