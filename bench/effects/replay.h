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
  // rectangle that shows, which is less than it reads when it shrinks.
  void Record(const gdi::BlitCall& call);
  void Run() const;

 private:
  struct Op {
    uint8_t to, from;  // surfaces: 0 screen, 1 picture, 2 and 3 the run's scratch surfaces
    bool fill;
    uint32_t pixel;
    int x, y, w, h, sx, sy;
  };
  int Surface(gdi::HDC dc);

  int width_, height_;
  gdi::HDC screen_, picture_;
  gdi::HDC scratchSeen_[2] = {0, 0};
  gdi::HBITMAP scratch_[2] = {0, 0};
  gdi::PixelView views_[4];
  std::vector<Op> ops_;
};

}  // namespace bench
