#pragma once
// The blits of one frame's composition gathered and made together: slats and strips of a frame
// go to a scratch surface in one pass over its rows rather than one narrow column after another.
// The blits, their order and the result are those of EffectFrame::Copy one by one.
#include "effect_frame.h"

#include <vector>

namespace zephyra {

class PieceBatch {
 public:
  // `to` is a scratch surface; the screen takes its blits one by one through EffectFrame::Copy.
  PieceBatch(const EffectFrame& frame, Plane to) : frame_(frame), to_(to) {}
  PieceBatch(const PieceBatch&) = delete;
  PieceBatch& operator=(const PieceBatch&) = delete;
  ~PieceBatch() { Flush(); }

  // As EffectFrame::Copy(to, x, y, w, h, from, sx, sy), made at the next Flush.
  void Copy(int x, int y, int w, int h, Plane from, int sx, int sy);
  void Flush();
  // Flush, then the whole of `to` onto the screen rectangle, as EffectFrame::CopyWhole(Screen, to).
  void FlushAndShowWhole();

 private:
  const EffectFrame& frame_;
  Plane to_;
  std::vector<gdi::CopyPiece> pieces_;
};

}  // namespace zephyra
