// FLOATTEXT and SETSHADOWDROPS: the box arithmetic, where the text and its shadow are drawn in
// the first and the last frame, flights over a picture that leave no trail, the box left at
// the end point, the result, and no handle left behind whatever the arguments.
#include "floattext.h"
#include "zephyra2.h"

#include <gdi/gdi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zephyra {
namespace {
using namespace gdi;

TEST(FloatTextBox, RotatedExtentsByAngle) {
  struct Case { double angle; RotatedText expected; };
  const Case cases[] = {
      {0.0, {100, 20, 0, 20}},
      {45, {84, 84, 0, 14}},
      {0.5, {99, 19, 0, 19}},     // not exactly 0: the general row
      {90, {20, 100, 0, 0}},
      {90.7, {20, 100, 0, 0}},    // the integer part decides
      {180, {100, 20, 100, 0}},
      {270.2, {20, 100, 20, 100}},
      {360, {100, 20, 0, 20}},
      {135, {84, 84, 70, 0}},
      {225, {84, 84, 84, 70}},
      {315, {84, 84, 14, 84}},
      {-30, {95, 66, 0, 17}},
  };
  for (const Case& c : cases) {
    const RotatedText t = RotateTextExtent(c.angle, 100, 20);
    EXPECT_EQ(t.boxW, c.expected.boxW) << c.angle;
    EXPECT_EQ(t.boxH, c.expected.boxH) << c.angle;
    EXPECT_EQ(t.textX, c.expected.textX) << c.angle;
    EXPECT_EQ(t.textYoff, c.expected.textYoff) << c.angle;
  }
}

TEST(FloatTextBox, ShadowMarginAndTextPlaces) {
  struct Case { int16_t shadow; TextBox expected; };
  const Case cases[] = {
      {1, {110, 30, 4, 4, 6, 6}},
      {-1, {106, 26, 4, 0, 6, 2}},  // the screen saver's "on"
      {0, {108, 28, 4, 2, 6, 4}},   // no shadow is drawn; the places stay
  };
  for (const Case& c : cases) {
    const TextBox b = LayOutTextBox(RotateTextExtent(0.0, 100, 20), c.shadow, 2, 2);
    EXPECT_EQ(b.width, c.expected.width) << c.shadow;
    EXPECT_EQ(b.height, c.expected.height) << c.shadow;
    EXPECT_EQ(b.textX, c.expected.textX) << c.shadow;
    EXPECT_EQ(b.textY, c.expected.textY) << c.shadow;
    EXPECT_EQ(b.shadowX, c.expected.shadowX) << c.shadow;
    EXPECT_EQ(b.shadowY, c.expected.shadowY) << c.shadow;
  }
}

TEST(FloatTextBox, FlightFramesStepsAndAreas) {
  const TextBox box{110, 30, 4, 4, 6, 6};
  const Flight across = PlanFlight(0, 100, 200, 100, box);
  EXPECT_EQ(across.frames, 100);
  EXPECT_EQ(across.dxStep, 2.0);
  EXPECT_EQ(across.dyStep, 0.0);
  EXPECT_EQ(across.areaW, 310);
  EXPECT_EQ(across.areaH, 30);
  EXPECT_EQ(across.frameW, 114);
  EXPECT_EQ(across.frameH, 32);
  EXPECT_EQ(across.backgroundW, 310 + 2 + 2);  // the last frame reads up to 200 + 114
  EXPECT_EQ(across.backgroundH, 32);
  const Flight still = PlanFlight(40, 40, 40, 40, box);
  EXPECT_EQ(still.frames, 1);
  EXPECT_EQ(still.dxStep, 0.0);
  EXPECT_EQ(PlanFlight(40, 40, 41, 40, box).frames, 1);  // m below 2
  const Flight back = PlanFlight(200, 90, 100, 40, box);
  EXPECT_EQ(back.frames, 50);
  EXPECT_EQ(back.dxStep, -2.0);
  EXPECT_EQ(back.dyStep, -1.0);
  EXPECT_EQ(back.minX, 100);
  EXPECT_EQ(back.minY, 40);
  EXPECT_EQ(back.frameW, 114);
  EXPECT_EQ(back.frameH, 33);
}

// A window DC over a picture in which neighbouring pixels differ; every present is kept.
struct Screen {
  int width, height;
  std::vector<uint32_t> pixels, original;
  std::vector<std::vector<uint32_t>> frames;
  HDC dc;
  Screen(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = 0xFF000000 | uint32_t((x * 7 + y * 13) % 200) << 16 | uint32_t(x * 3 % 256) << 8 | uint32_t(y * 5 % 256);
    original = pixels;
    dc = CreateSurfaceDC(PixelView{pixels.data(), w, h, std::ptrdiff_t(w) * 4}, [this](const RECT&) { frames.push_back(pixels); });
  }
  ~Screen() { DeleteDC(dc); }
  static COLORREF Color(uint32_t p) { return ColorFromPixel(p); }
};

struct Rect { int x, y, w, h; bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; } };

// The bounding box of the pixels of `color` in a frame.
RECT InkOf(const Screen& s, const std::vector<uint32_t>& frame, COLORREF color) {
  RECT r{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (Screen::Color(frame[size_t(y) * s.width + x]) == color)
        r.left = std::min(r.left, x), r.top = std::min(r.top, y), r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
  return r;
}

// Every pixel outside `box` is the picture's own; inside it each is the picture, the text or the shadow.
void ExpectOnlyBoxChanged(const Screen& s, const std::vector<uint32_t>& frame, Rect box, COLORREF text, bool panel) {
  int outside = 0, strange = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const size_t i = size_t(y) * s.width + x;
      const COLORREF c = Screen::Color(frame[i]);
      if (!box.Contains(x, y)) {
        outside += frame[i] != s.original[i];
        if (frame[i] != s.original[i] && outside == 1) ADD_FAILURE() << "first change outside at " << x << "," << y;
      }
      else if (!panel && frame[i] != s.original[i] && c != text && c != RGB(128, 128, 128))
        ++strange;
    }
  EXPECT_EQ(outside, 0) << "pixels changed outside the box";
  EXPECT_EQ(strange, 0) << "pixels in the box that are neither picture, text nor shadow";
}

SIZE BoldExtent(const char* face, int height, const char* text) {
  HDC m = CreateCompatibleDC(0);
  HFONT font = CreateFont(height, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(m, font);
  SIZE s{};
  GetTextExtentPoint(m, text, int(std::strlen(text)), &s);
  SelectObject(m, old);
  DeleteObject(font);
  DeleteDC(m);
  return s;
}

TEST(FloatText, FliesRightWithoutATrailAndLeavesTheBoxAtTheEnd) {
  Screen s(320, 120);
  const COLORREF red = RGB(255, 0, 0);
  const SIZE e = BoldExtent("Arial", 24, "Hi there");
  const int bw = e.cx + 8 - 2, bh = e.cy + 8 - 2;  // shadow -1 with offsets 2, 2
  const int32_t result = FLOATTEXT(s.dc, 10, 40, 110, 40, "Hi there", "Arial", 24, red, 0, -1, 0, 0.0);
  ASSERT_EQ(s.frames.size(), 50u);  // m = 100
  EXPECT_EQ(result, 110 + bw);
  // The last frame is drawn at 110 and carries the box one step (2 pixels) further, 1 lower.
  const Rect last{112, 41, bw, bh};
  ExpectOnlyBoxChanged(s, s.pixels, last, red, false);
  const RECT text = InkOf(s, s.pixels, red), shadow = InkOf(s, s.pixels, RGB(128, 128, 128));
  EXPECT_GE(text.left, last.x + 4);
  EXPECT_LE(text.left, last.x + 4 + 3);  // the side bearing of H
  EXPECT_GE(text.top, last.y + 0);      // ty = BH - cy - 4 - 2 = 0
  EXPECT_LE(text.bottom, last.y + e.cy);
  EXPECT_EQ(shadow.left - text.left, 2);  // the shadow is the text moved by the offsets
  EXPECT_EQ(shadow.top - text.top, 2);
  // The first frame: the box at 10 + 2 + 2; nothing left where it started.
  const Rect first{14, 41, bw, bh};
  ExpectOnlyBoxChanged(s, s.frames[0], first, red, false);
  EXPECT_EQ(InkOf(s, s.frames[0], red).left - first.x, text.left - last.x);
}

TEST(FloatText, FliesUpAndLeftOverAPanelWithoutATrail) {
  Screen s(320, 160);
  const COLORREF blue = RGB(0, 0, 255);
  const SIZE e = BoldExtent("Times New Roman", 20, "Back");
  const int bw = e.cx + 8 + 2, bh = e.cy + 8 + 2;  // shadow 1
  const int32_t result = FLOATTEXT(s.dc, 200, 110, 100, 60, "Back", "Times New Roman", 20, blue, 2, 1, 5, 0.0);
  ASSERT_EQ(s.frames.size(), 50u);
  EXPECT_EQ(result, 100 + bw);
  // Going left and up, the box sits at the frame's own position (one pixel lower).
  const Rect last{100, 61, bw, bh};
  ExpectOnlyBoxChanged(s, s.pixels, last, blue, true);
  auto at = [&](int x, int y) { return Screen::Color(s.pixels[size_t(y) * s.width + x]); };
  EXPECT_EQ(at(last.x, last.y), RGB(192, 192, 192));                          // the panel
  EXPECT_EQ(at(last.x + 1, last.y + 1), RGB(255, 255, 255));                  // its light edge
  EXPECT_EQ(at(last.x + bw - 1, last.y + bh / 2), RGB(128, 128, 128));        // its dark edge
  EXPECT_GT(InkOf(s, s.pixels, blue).right, last.x);
  for (const auto& frame : s.frames) {
    int changed = 0;
    for (size_t i = 0; i < frame.size(); ++i) changed += frame[i] != s.original[i];
    ASSERT_LE(changed, bw * bh);  // one box at a time, never a trail
  }
}

TEST(FloatText, StartEqualToEndDrawsOneFrameThere) {
  Screen s(200, 80);
  const SIZE e = BoldExtent("Courier New", 16, "x");
  const int32_t result = FLOATTEXT(s.dc, 30, 20, 30, 20, "x", "Courier New", 16, RGB(0, 255, 0), 1, 0, 0, 0.0);
  EXPECT_EQ(s.frames.size(), 1u);
  EXPECT_EQ(result, 30 + e.cx + 8);
  // Style 1: the box is dark grey with the text in it.
  EXPECT_EQ(Screen::Color(s.pixels[size_t(21) * s.width + 30]), RGB(128, 128, 128));
  ExpectOnlyBoxChanged(s, s.pixels, Rect{30, 21, e.cx + 8, e.cy + 8}, RGB(0, 255, 0), true);
}

TEST(FloatText, RotatedTextTurnsTheBox) {
  Screen s(200, 200);
  const SIZE e = BoldExtent("Arial", 20, "Up");
  FLOATTEXT(s.dc, 50, 50, 50, 50, "Up", "Arial", 20, RGB(255, 255, 0), 0, 0, 0, 90.0);
  // At 90 degrees the box is cy wide and cx high, and the text reads upwards inside it.
  const Rect box{50, 51, e.cy + 8, e.cx + 8};
  ExpectOnlyBoxChanged(s, s.pixels, box, RGB(255, 255, 0), false);
  const RECT ink = InkOf(s, s.pixels, RGB(255, 255, 0));
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
}

TEST(FloatText, ShadowOffsetsAreLibraryWide) {
  EXPECT_EQ(SETSHADOWDROPS(5, 3), 1);
  EXPECT_EQ(ShadowDx(), 5);
  Screen s(200, 80);
  const SIZE e = BoldExtent("Arial", 16, "ab");
  const int32_t result = FLOATTEXT(s.dc, 0, 0, 0, 0, "ab", "Arial", 16, RGB(255, 0, 0), 0, 2, 0, 0.0);
  EXPECT_EQ(result, 2 * 5 + e.cx + 8);
  const RECT text = InkOf(s, s.pixels, RGB(255, 0, 0)), shadow = InkOf(s, s.pixels, RGB(128, 128, 128));
  EXPECT_EQ(shadow.left - text.left, 5);
  EXPECT_EQ(shadow.top - text.top, 3);
  SETSHADOWDROPS(2, 2);
}

TEST(FloatText, LeavesNoHandleWhateverTheArguments) {
  struct Args { int16_t x0, y0, x1, y1; const char* text; int16_t height; int16_t box, shadow, pause; double angle; };
  const Args cases[] = {
      {0, 0, 60, 30, "Leak?", 20, 3, -1, 0, 0.0},
      {50, 50, -200, 10, "", 12, 9, 4, -5, 33.3},       // empty text, unknown style
      {-30000, 0, 30000, 0, "far", -14, 1, 1, 0, 200.0},  // a flight much larger than the surface
      {10, 10, 12, 11, nullptr, 0, 2, 0, 1, 271.0},
      {0, 0, 32000, 32000, "huge", 20, 1, 1, 0, 0.0},     // a flight area of 4 GiB: not drawn
  };
  Screen s(120, 80);
  for (const Args& a : cases) {
    const int before = LiveHandleCount();
    FLOATTEXT(s.dc, a.x0, a.y0, a.x1, a.y1, a.text, "Arial", a.height, RGB(9, 9, 9), a.box, a.shadow, a.pause, a.angle);
    EXPECT_EQ(LiveHandleCount(), before) << (a.text ? a.text : "(null)");
  }
}

}  // namespace
}  // namespace zephyra
