#pragma once
// What every transition works with during one DOEFFECT call: the screen rectangle, the new
// picture, the two scratch surfaces, the step size and the pacing. All positions handed to it
// are picture coordinates; it adds the origins of the screen and of the new picture itself.
#include <gdi/gdi.h>

#include <cstdint>

namespace zephyra {

// The surfaces an effect draws between. Screen is the rectangle on hdcDest, New the picture on
// hdcSrc; ScratchA and ScratchB are width x height memory surfaces at picture (0, 0).
enum class Plane { Screen, New, ScratchA, ScratchB };

struct EffectFrame {
  gdi::HDC hdcDest = 0;
  int16_t xDest = 0, yDest = 0;
  int16_t width = 0, height = 0;
  gdi::HDC hdcSrc = 0;
  int16_t xSrc = 0, ySrc = 0;
  int16_t delay = 0;
  int16_t grain = 0;  // already cut to width, and at least 1 when an effect runs
  gdi::HDC scratchA = 0, scratchB = 0;

  // BitBlt SRCCOPY of (x, y, w, h) on `to` from (sx, sy) on `from`. On the screen the blit is
  // kept inside the transition rectangle: a part outside it is never drawn, and a blit wholly
  // outside it is not made at all.
  void Copy(Plane to, int x, int y, int w, int h, Plane from, int sx, int sy) const;
  // The whole picture from one plane to another.
  void CopyWhole(Plane to, Plane from) const;
  // StretchBlt SRCCOPY of the whole picture on `from` into (x, y, w, h) of `to`, in the stretch
  // mode of `to`'s device context.
  void StretchWhole(Plane to, int x, int y, int w, int h, Plane from) const;
  // BitBlt with a raster operation that takes no source (WHITENESS, BLACKNESS).
  void Fill(Plane to, int x, int y, int w, int h, gdi::DWORD rop) const;
  gdi::COLORREF Pixel(Plane on, int x, int y) const;
  // Asks the cache for (x, y, w, h) of a plane that a blit will soon read or write; draws nothing.
  void Prefetch(Plane on, int x, int y, int w, int h, bool write) const;

  // The busy-wait after each frame. When the screen's host has asked for the drawing to stop
  // (the show ended while its events ran), it ends the effect instead: see RunFrames.
  void Wait() const;
  // The whole new picture onto the rectangle, which ends every effect.
  void FinalCopy() const;

 private:
  struct Target {
    gdi::HDC hdc;
    int16_t x, y;
  };
  Target At(Plane plane) const;
};

// Runs an effect's frames; false when they were stopped at a frame's end because the screen's
// host asked for it (gdi::DrawingStopRequested), in which case nothing more is to be drawn.
bool RunFrames(void (*run)(const EffectFrame&), const EffectFrame& frame);

// delay - 1 floating-point additions for delay >= 1, none otherwise; no clock, no yielding.
void FrameWait(int16_t delay);

}  // namespace zephyra
