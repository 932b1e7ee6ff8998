#pragma once
// The flying text box of FLOATTEXT: the arithmetic of its box (the rotated text's extent, the
// panel with its shadow margin, where the text sits in it) and of its flight (frames, steps,
// the saved background and the frame size). The exports FLOATTEXT and SETSHADOWDROPS are in
// zephyra2.h; these pieces are here so that they can be tested on their own.
#include <cstdint>

namespace zephyra {

// The rotated text inside the box: its extent, the text origin's distance from the left and
// from the inner bottom, for an unrotated extent of cx x cy at `angle` degrees.
struct RotatedText {
  int16_t boxW = 0, boxH = 0;
  int16_t textX = 0, textYoff = 0;
};
RotatedText RotateTextExtent(double angle, int16_t cx, int16_t cy);

// The whole box: BW x BH with room for the shadow, and where the text and its shadow are drawn.
struct TextBox {
  int16_t width = 0, height = 0;   // BW, BH
  int16_t textX = 0, textY = 0;     // TextOut of the text
  int16_t shadowX = 0, shadowY = 0; // TextOut of the shadow
};
TextBox LayOutTextBox(const RotatedText& text, int16_t shadow, int16_t shadowDx, int16_t shadowDy);

// The flight of a box from start to end.
struct Flight {
  int frames = 1;
  double dxStep = 0, dyStep = 0;
  int16_t minX = 0, minY = 0;
  int16_t areaW = 0, areaH = 0;    // the flight area
  int16_t frameW = 0, frameH = 0;
  // The saved background: the flight area, 2 pixels more, and one step more, which the last
  // frame of a flight to the right or downwards reaches.
  int16_t backgroundW = 0, backgroundH = 0;
};
Flight PlanFlight(int16_t xStart, int16_t yStart, int16_t xEnd, int16_t yEnd, const TextBox& box);

// The library-wide shadow offsets that SETSHADOWDROPS sets (2, 2 when the library is loaded).
int16_t ShadowDx();
int16_t ShadowDy();

}  // namespace zephyra
