#include "effect_frame.h"

#include "int16_math.h"

#include <gdi/surface.h>

#include <algorithm>

namespace zephyra {
namespace {

// Unwinds an effect from the end of a frame to RunFrames; effects keep nothing that needs more
// than their destructors.
struct FramesStopped {};

}  // namespace

EffectFrame::Target EffectFrame::At(Plane plane) const {
  switch (plane) {
    case Plane::Screen: return {hdcDest, xDest, yDest};
    case Plane::New: return {hdcSrc, xSrc, ySrc};
    case Plane::ScratchA: return {scratchA, 0, 0};
    case Plane::ScratchB: return {scratchB, 0, 0};
  }
  return {0, 0, 0};
}

void EffectFrame::Copy(Plane to, int x, int y, int w, int h, Plane from, int sx, int sy) const {
  if (to == Plane::Screen) {
    // Some frames (partial bands at an edge, band 0 of the upward slides, squares cut by the
    // edge) reach past the rectangle; the screen around it belongs to the caller.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, int(width)), bottom = std::min(y + h, int(height));
    if (right <= left || bottom <= top) return;
    sx += left - x;
    sy += top - y;
    x = left, y = top, w = right - left, h = bottom - top;
  }
  const Target d = At(to), s = At(from);
  gdi::BitBlt(d.hdc, Add16(d.x, x), Add16(d.y, y), Low16(w), Low16(h), s.hdc, Add16(s.x, sx),
              Add16(s.y, sy), gdi::SRCCOPY);
}

void EffectFrame::CopyWhole(Plane to, Plane from) const {
  Copy(to, 0, 0, width, height, from, 0, 0);
}

void EffectFrame::StretchWhole(Plane to, int x, int y, int w, int h, Plane from) const {
  const Target d = At(to), s = At(from);
  gdi::StretchBlt(d.hdc, Add16(d.x, x), Add16(d.y, y), Low16(w), Low16(h), s.hdc, s.x, s.y, width,
                  height, gdi::SRCCOPY);
}

void EffectFrame::Fill(Plane to, int x, int y, int w, int h, gdi::DWORD rop) const {
  const Target d = At(to);
  gdi::BitBlt(d.hdc, Add16(d.x, x), Add16(d.y, y), Low16(w), Low16(h), 0, 0, 0, rop);
}

gdi::COLORREF EffectFrame::Pixel(Plane on, int x, int y) const {
  const Target d = At(on);
  return gdi::GetPixel(d.hdc, Add16(d.x, x), Add16(d.y, y));
}

void EffectFrame::Prefetch(Plane on, int x, int y, int w, int h, bool write) const {
  const Target d = At(on);
  gdi::PrefetchRect(d.hdc, Add16(d.x, x), Add16(d.y, y), Low16(w), Low16(h), write);
}

void EffectFrame::Wait() const {
  if (gdi::DrawingStopRequested(hdcDest)) throw FramesStopped{};
  FrameWait(delay);
}

bool RunFrames(void (*run)(const EffectFrame&), const EffectFrame& frame) {
  try {
    run(frame);
    return true;
  } catch (const FramesStopped&) {
    return false;
  }
}

void EffectFrame::FinalCopy() const {
  const Target d = At(Plane::Screen), s = At(Plane::New);
  gdi::BitBlt(d.hdc, d.x, d.y, width, height, s.hdc, s.x, s.y, gdi::SRCCOPY);
}

void FrameWait(int16_t delay) {
  // volatile: the additions are the wait, so the compiler must not fold them away.
  volatile double r = 1.0;
  const double limit = delay;
  while (limit > r) r = r + 1.0;
}

}  // namespace zephyra
