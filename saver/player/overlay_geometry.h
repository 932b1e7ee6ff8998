#pragma once
// Where a slide's flying text starts and ends: the 39 text modes as two points computed from the
// text's size and the screen's, with the tilt of an angled text.
namespace saver {

struct OverlayPoints {
  int xs = 0, ys = 0, xe = 0, ye = 0;
};

// tw, th: the text's size in pixels; W, H: the screen's. `angle` is the text angle in degrees.
OverlayPoints OverlayPointsFor(int mode, int tw, int th, int W, int H, double angle);

}  // namespace saver
