#include "placement.h"

#include <forms/numbers.h>

namespace saver {
namespace {

// The scale that makes the picture as large as it can be while all of it stays on the compose
// picture: the smaller of the two side ratios.
Placement FitPlacement(int w, int h, int W, int H) {
  Placement p{Placement::Kind::Fit, 0, 0, w, h};
  double byWidth = static_cast<double>(W) / w, byHeight = static_cast<double>(H) / h;
  double factor = byWidth <= byHeight ? byWidth : byHeight;
  p.fitW = forms::RoundToLong(w * factor);
  p.fitH = forms::RoundToLong(h * factor);
  p.fitX = W / 2 - p.fitW / 2;
  p.fitY = H / 2 - p.fitH / 2;
  return p;
}

}  // namespace

Placement PlacementFor(const std::string& position, int w, int h, int W, int H) {
  Placement p{Placement::Kind::Copy, 0, 0, w, h};
  if (position == "TL") return p;
  if (position == "BL") return p.y = H - h, p;
  if (position == "TR") return p.x = W - w, p;
  if (position == "BR") return p.x = W - w, p.y = H - h, p;
  if (position == "Tile") {
    if (w < W && h < H && w > 0 && h > 0) p.kind = Placement::Kind::Tile;
    return p;
  }
  if (position == "Str") {
    if (w != W || h != H) p.kind = Placement::Kind::Stretch;
    return p;
  }
  if (position == "Fit") {
    if ((w != W || h != H) && w > 0 && h > 0) return FitPlacement(w, h, W, H);
    return p;
  }
  p.x = W / 2 - w / 2;
  p.y = H / 2 - h / 2;
  return p;
}

}  // namespace saver
