#pragma once
// Where a picture of w x h goes on a compose picture of W x H for each `Position` code, and how
// it gets there: one copy, copies tiled over the whole picture, a stretch to the whole picture,
// or a stretch that keeps its proportions and fits it on the picture.
#include <string>

namespace saver {

struct Placement {
  enum class Kind { Copy, Tile, Stretch, Fit };
  Kind kind = Kind::Copy;
  // The picture rectangle: where the copy stands (0, 0 and the unscaled size for Tile,
  // Stretch and Fit).
  int x = 0, y = 0, w = 0, h = 0;
  // Fit only: the scaled rectangle.
  int fitX = 0, fitY = 0, fitW = 0, fitH = 0;
};

Placement PlacementFor(const std::string& position, int w, int h, int W, int H);

}  // namespace saver
