#pragma once
// The blits of one effect run replayed as plain row copies and fills on the same screen and
// picture and on scratch bitmaps of the layer's own layout: the same rectangles, rows and pages,
// without the effects' arithmetic or the raster layer's calls. What the shape of the frames
// alone costs; the limit that no implementation of those blits gets below.
#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <cstdint>
#include <vector>

namespace bench {

class BlitReplay {
 public:
  BlitReplay(gdi::HDC screen, gdi::HDC picture, int width, int height);
  ~BlitReplay();
  BlitReplay(const BlitReplay&) = delete;
  BlitReplay& operator=(const BlitReplay&) = delete;

  // Forgets the blits of the last run.
  void Clear();
  // Keeps one blit of the run being recorded. A stretch is kept as a copy of the part of its
  // rectangle that shows; a shrink that combines its source pixels also reads every one of them.
  void Record(const gdi::BlitCall& call);
  void Run() const;

 private:
  enum class Kind : uint8_t { Copy, Fill, Read };
  struct Op {
    uint8_t to, from;  // surfaces: 0 screen, 1 picture, then the run's own surfaces as met
    Kind kind;
    uint32_t pixel;
    int x, y, w, h, sx, sy;
  };
  int Surface(gdi::HDC dc);

  int width_, height_;
  gdi::HDC screen_, picture_;
  // The effect's own memory DCs in the order the run met them (its scratch surfaces, a band's
  // copy), each replayed on a bitmap of the same size made as the effects make theirs; bitmaps
  // are kept from run to run and reused by the order of meeting.
  std::vector<gdi::HDC> seen_;
  std::vector<gdi::HBITMAP> own_;
  std::vector<gdi::PixelView> views_;
  std::vector<Op> ops_;
};

}  // namespace bench
