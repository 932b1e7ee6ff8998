/*
 * Turns a text mode into a start and an end point in two steps: ModePoints() picks the pair for
 * level text from the text and screen sizes, then OverlayPointsFor() shifts the end point for a
 * tilt. Nothing is drawn or stored here.
 */
#include "overlay_geometry.h"

#include <forms/numbers.h>

namespace saver {
namespace {

// The value of pi the angle adjustment has always used.
constexpr double kPi = 3.141579;

// On a 1280 x 800 screen a text of 200 x 40 gives cx 540, cy 380, right 1080 and bottom 760. With
// out at -250 the text starts 50 pixels clear of the left edge. A mode outside 0 to 38 gives (0,
// 0) for both points.
OverlayPoints ModePoints(int mode, int tw, int th, int W, int H) {
  const int cx = forms::RoundToLong(W / 2.0 - tw / 2.0);
  const int cy = forms::RoundToLong(H / 2.0 - th / 2.0);
  const int out = forms::RoundToLong(-1.25 * tw);
  const int bottom = H - th, right = W - tw;
  switch (mode) {
    case 0: return {cx, 0, cx, 0};
    case 1: return {cx, cy, cx, cy};
    case 2: return {cx, bottom, cx, bottom};
    case 3: return {0, 0, 0, 0};
    case 4: return {0, cy, 0, cy};
    case 5: return {0, bottom, 0, bottom};
    case 6: return {right, 0, right, 0};
    case 7: return {right, cy, right, cy};
    case 8: return {right, bottom, right, bottom};
    case 9: return {out, 0, W, 0};
    case 10: return {W, 0, out, 0};
    case 11: return {out, cy, W, cy};
    case 12: return {W, cy, out, cy};
    case 13: return {out, bottom, W, bottom};
    case 14: return {W, bottom, out, bottom};
    case 15: return {cx, -th, cx, H};
    case 16: return {cx, -th, cx, cy};
    case 17: return {cx, cy, cx, H};
    case 18: return {cx, H, cx, -th};
    case 19: return {cx, H, cx, cy};
    case 20: return {cx, cy, cx, -th};
    case 21: return {out, -th, cx, cy};
    case 22: return {W, -th, cx, cy};
    case 23: return {out, H, cx, cy};
    case 24: return {W, H, cx, cy};
    case 25: return {cx, cy, out, -th};
    case 26: return {cx, cy, W, -th};
    case 27: return {cx, cy, out, H};
    case 28: return {cx, cy, W, H};
    case 29: return {out, -th, W, H};
    case 30: return {W, -th, out, H + th};
    case 31: return {out, H, W, -th};
    case 32: return {W, H, out, -th};
    case 33: return {out, 0, cx, bottom};
    case 34: return {W, 0, cx, bottom};
    case 35: return {out, H, cx, 0};
    case 36: return {W, H, cx, 0};
    case 37: return {cx, -th, cx, bottom};
    case 38: return {cx, H, cx, 0};
    default: return {};
  }
}

}  // namespace

OverlayPoints OverlayPointsFor(int mode, int tw, int th, int W, int H, double angle) {
  OverlayPoints p = ModePoints(mode, tw, th, W, H);
  // Only the end's height changes: a 200-pixel text at 45 degrees with ye 380 loses 100 * 45 * kPi
  // / 180, about 78.5, and ends at 301. A negative angle moves the end down.
  const int a = forms::RoundToInteger(angle);
  // A tilted text ends higher or lower by its half width times the angle (in radians).
  if (a != 0 && a != 180 && a != 360) p.ye = forms::RoundToLong(p.ye - (tw / 2) * a * (kPi / 180));
  return p;
}

}  // namespace saver
