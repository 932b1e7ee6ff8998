/*
 * Shifts each blit from picture coordinates to those of its surfaces and queues it until a flush
 * passes the queue on in one call; blits to the screen skip the queue.
 */
#include "piece_batch.h"

#include "int16_math.h"

namespace zephyra {
namespace {

struct Origin {
  gdi::HDC hdc;
  int16_t x, y;
};

Origin OriginOf(const EffectFrame& f, Plane plane) {
  switch (plane) {
    case Plane::Screen: return {f.hdcDest, f.xDest, f.yDest};
    case Plane::New: return {f.hdcSrc, f.xSrc, f.ySrc};
    case Plane::ScratchA: return {f.scratchA, 0, 0};
    case Plane::ScratchB: return {f.scratchB, 0, 0};
  }
  return {0, 0, 0};
}

}  // namespace

void PieceBatch::Copy(int x, int y, int w, int h, Plane from, int sx, int sy) {
  if (to_ == Plane::Screen) {
    frame_.Copy(to_, x, y, w, h, from, sx, sy);
    return;
  }
  const Origin d = OriginOf(frame_, to_), s = OriginOf(frame_, from);
  // With xSrc 100, an sx of 5 from the new picture becomes 105; a sum past 32767 wraps to
  // negative.
  pieces_.push_back(gdi::CopyPiece{Add16(d.x, x), Add16(d.y, y), Low16(w), Low16(h), s.hdc,
                                   Add16(s.x, sx), Add16(s.y, sy)});
}

void PieceBatch::Flush() {
  // The destructor's Flush ends here when FlushAndShowWhole has already emptied the queue.
  if (pieces_.empty()) return;
  gdi::BitBltPieces(OriginOf(frame_, to_).hdc, pieces_.data(), int(pieces_.size()));
  pieces_.clear();
}

void PieceBatch::FlushAndShowWhole() {
  if (to_ == Plane::Screen) {
    frame_.CopyWhole(Plane::Screen, to_);
    return;
  }
  const gdi::ShowRect show{frame_.hdcDest, frame_.xDest, frame_.yDest, frame_.width, frame_.height, 0, 0};
  // Called even with no pieces queued, since the surface must still be shown.
  gdi::BitBltPiecesAndShow(OriginOf(frame_, to_).hdc, pieces_.data(), int(pieces_.size()), show);
  pieces_.clear();
}

}  // namespace zephyra
