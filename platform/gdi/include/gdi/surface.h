#pragma once
// Surfaces of the raster layer: pixel buffers of 32-bit XRGB (0xFFRRGGBB, memory order B,G,R,X,
// Qt's QImage::Format_RGB32; the top byte is ignored when read), the bitmaps that wrap them, window surfaces with their present
// hook, and what tests and tools observe (live handles, blit calls).
#include <gdi/types.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace gdi {

// A view of pixels owned elsewhere. stride is in bytes and may be negative (bottom-up rows).
struct PixelView {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  uint32_t* row(int y) const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + std::ptrdiff_t(y) * stride);
  }
};

// The row length, in pixels, of a window surface `width` x `height` that a host allocates (the
// picture box's screen). Large surfaces whose rows would be a multiple of 2 KiB apart (1024,
// 2048, 2560 pixels wide) get one 64-byte cache line more per row: there a column down the
// surface falls into a handful of cache sets, and the effects' narrow strips miss the cache on
// every row. Large bitmaps of the layer are padded too (CreateCompatibleBitmap), at every width.
// Readers honour PixelView::stride; the pixels past `width` are never shown.
int SurfaceRowPixels(int width, int height);

// Bitmaps over existing pixels, without a copy. The first adopts a vector (moved in); the second
// borrows a buffer and calls `release` (may be empty) when the bitmap is deleted.
HBITMAP CreateBitmapFromPixels(int width, int height, std::vector<uint32_t>&& pixels);
HBITMAP CreateBitmapOverPixels(const PixelView& view, std::function<void()> release);
// The pixels of a bitmap, or of the surface a DC draws on. False on a bad handle.
bool GetBitmapPixels(HBITMAP bitmap, PixelView* view);
bool GetDCPixels(HDC hdc, PixelView* view);

// Called after every drawing call that changed a window DC's surface, with the changed rectangle
// (clipped to the surface, never empty), so the host shows it at once.
using PresentHook = std::function<void(const RECT& dirty)>;

// A window's surface: pixels owned by the window (its widget), shown by `present`. Binding again
// replaces the surface (after a resize); DCs of the window follow. Unbinding leaves its DCs
// drawing on nothing.
void BindWindowSurface(HWND hwnd, const PixelView& surface, PresentHook present);
void UnbindWindowSurface(HWND hwnd);
// A host that can send rows on while the rows below them are still being drawn sets a band hook
// as well. A large copy from another surface onto the window is then drawn in bands of rows, top
// to bottom, and the band hook is called after each band but the last with what that band
// changed; the last band goes to the present hook, as every other change does, and that call is
// where the host makes sure the server is done with the rows it was sent. The band hook must not
// let events run or draw. It stays when the window binds a new surface; unbinding removes it, and
// an empty hook removes it too. Returns the hook it replaces.
using BandHook = std::function<void(const RECT& band)>;
BandHook SetWindowBandHook(HWND hwnd, BandHook band);
// Animations that draw frame after frame on a window DC (transitions, a flying text) ask
// DrawingStopRequested after each frame and end early when it answers true: the window's host
// (which may let events run while it presents) no longer wants what is being drawn. False for
// memory DCs and for windows and surfaces without a hook. An empty hook removes it; unbinding
// the window's surface removes it too.
using StopHook = std::function<bool()>;
void SetWindowStopHook(HWND hwnd, StopHook stop);
void SetSurfaceStopHook(HDC hdc, StopHook stop);
bool DrawingStopRequested(HDC hdc);

// A window DC on a surface that belongs to no window (tools, tests): presents through `present`.
// Deleted with DeleteDC.
HDC CreateSurfaceDC(const PixelView& surface, PresentHook present);

// The desktop picture read through GetDC(GetDesktopWindow()); copied. Null clears it (the desktop
// DC then reads a surface of no pixels, so a blit from it draws nothing).
void SetDesktopPicture(const PixelView* picture);

// Live objects in the handle table (DCs, bitmaps, brushes, pens, fonts; not stock objects).
// Tests compare it before and after a call to find leaks.
int LiveHandleCount();

// Every BitBlt and StretchBlt call as given (before mapping and clipping), for tests and tools.
struct BlitCall {
  bool stretch = false;
  HDC dest = 0;
  int x = 0, y = 0, width = 0, height = 0;
  HDC src = 0;
  int xSrc = 0, ySrc = 0, widthSrc = 0, heightSrc = 0;  // the Src sizes only for StretchBlt
  DWORD rop = 0;
};
using BlitObserver = std::function<void(const BlitCall& call)>;
void SetBlitObserver(BlitObserver observer);  // empty removes it

}  // namespace gdi
