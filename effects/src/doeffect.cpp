// DOEFFECT and WEP: the frame around every transition. It makes the two scratch surfaces, runs
// the numbered effect, ends with the copy of the whole new picture and releases everything it
// made, whatever the effect number.
#include "zephyra2.h"

#include "effect_table.h"

namespace zephyra {
namespace {

// A memory surface of the picture's size, compatible with the screen, for one call.
class ScratchSurface {
 public:
  explicit ScratchSurface(gdi::HDC compatible) : dc_(gdi::CreateCompatibleDC(compatible)) {}
  ~ScratchSurface() {
    if (replaced_) gdi::SelectObject(dc_, replaced_);
    if (bitmap_) gdi::DeleteObject(bitmap_);
    gdi::DeleteDC(dc_);
  }
  ScratchSurface(const ScratchSurface&) = delete;
  ScratchSurface& operator=(const ScratchSurface&) = delete;

  void MakeBitmap(gdi::HDC compatible, int16_t width, int16_t height) {
    bitmap_ = gdi::CreateCompatibleBitmap(compatible, width, height);
  }
  void SelectBitmap() { replaced_ = gdi::SelectObject(dc_, bitmap_); }
  bool Usable() const { return dc_ != 0 && bitmap_ != 0 && replaced_ != 0; }
  gdi::HDC dc() const { return dc_; }

 private:
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_ = 0;
  gdi::HGDIOBJ replaced_ = 0;
};

// The two scratch surfaces of one call, made in the order A, B (device contexts, then bitmaps)
// and released B first, then A.
struct ScratchPair {
  ScratchSurface a, b;
  ScratchPair(gdi::HDC screen, int16_t width, int16_t height) : a(screen), b(screen) {
    a.MakeBitmap(screen, width, height);
    b.MakeBitmap(screen, width, height);
    a.SelectBitmap();
    b.SelectBitmap();
  }
  bool Usable() const { return a.Usable() && b.Usable(); }
};

void RunEffect(const EffectEntry& effect, EffectFrame& frame, const ScratchPair& scratch) {
  frame.scratchA = scratch.a.dc();
  frame.scratchB = scratch.b.dc();
  // A grain below 1 would divide by zero, and without its surfaces an effect composes into
  // nothing: then the final copy alone brings the new picture.
  if (effect.run && frame.grain >= 1 && scratch.Usable() && !RunFrames(effect.run, frame)) return;
  frame.FinalCopy();
  if (effect.number == kStretchDown) gdi::RealizePalette(frame.hdcDest);
}

}  // namespace
}  // namespace zephyra

extern "C" {

int16_t WEP(int16_t) { return 1; }

int16_t DOEFFECT(uint16_t hdcDest, int16_t xDest, int16_t yDest, int16_t width, int16_t height,
                 uint16_t hdcSrc, int16_t xSrc, int16_t ySrc, int16_t effect, int16_t delay,
                 int16_t grain) {
  using namespace zephyra;
  gdi::RealizePalette(hdcSrc);
  if (grain > width) grain = width;
  // An empty rectangle has nothing to show and no picture to keep.
  if (width <= 0 || height <= 0) return 1;
  EffectFrame frame;
  frame.hdcDest = hdcDest;
  frame.xDest = xDest;
  frame.yDest = yDest;
  frame.width = width;
  frame.height = height;
  frame.hdcSrc = hdcSrc;
  frame.xSrc = xSrc;
  frame.ySrc = ySrc;
  frame.delay = delay;
  frame.grain = grain;
  // Numbers without an effect still make and release the scratch surfaces, and draw nothing.
  const ScratchPair scratch(hdcDest, width, height);
  if (const EffectEntry* entry = FindEffect(effect)) RunEffect(*entry, frame, scratch);
  return 1;
}

}  // extern "C"
