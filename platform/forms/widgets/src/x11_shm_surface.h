#pragma once
// A picture box's pixels in a MIT-SHM segment, so that a present on an X server is one request
// that the server copies from, with no copy through Qt's backing store on our side.
#include <QImage>

#include <memory>

namespace forms::detail {

class ShmSurface {
public:
  // Null unless the application runs on X, the server has MIT-SHM and the screen's visual holds
  // pixels as the surface does (24-bit xRGB in 32 bits); the caller then keeps a plain QImage.
  static std::shared_ptr<ShmSurface> Create(int width, int height);
  ~ShmSurface();
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  // A Format_RGB32 image on the segment; the segment lives as long as any image made here.
  QImage Image();
  // Sends w x h pixels from (sx, sy) to (dx, dy) of the X window; false when the window cannot
  // take them (another depth). The server copies them when it gets to the request.
  bool Put(unsigned long window, int sx, int sy, int w, int h, int dx, int dy);

private:
  struct Segment;
  explicit ShmSurface(std::unique_ptr<Segment> segment);
  std::unique_ptr<Segment> segment_;
  std::weak_ptr<ShmSurface> self_;
};

}  // namespace forms::detail
