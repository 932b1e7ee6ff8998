#pragma once
// Presents of a picture box to an X server through MIT-SHM, with no copy through Qt's backing
// store. The surface lives in a shared segment. A small rectangle is copied into a ring of shared
// memory and sent from there without waiting; a part of the ring is written again only once the
// server has said it copied what was there (its completion event). A large one goes half straight
// from the surface (the server's copy is the only one) and half through the ring, copied while
// the server copies the first half; the present returns once the server has copied the first
// half, so the next frame is never drawn over pixels the server is still reading. A large copy
// drawn in bands sends each band straight from the surface as soon as it is drawn, and its last
// band's present waits until the server has copied them all. Either way every frame reaches the
// screen whole and in order.
//
// The requests go over a connection of this process's own, not Qt's: there the completion events
// reach us without a round trip, and without Qt's event thread taking them. Requests on two
// connections are not ordered against each other; the caller waits for what it sent before Qt
// paints the window (WaitUntilAllCopied), and for what Qt sent before it puts again after Qt
// painted (WaitForQtRequests).
#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>

namespace forms::detail {

class ShmSurface {
public:
  // Null unless the application runs on X, the server has MIT-SHM and the screen's visual holds
  // pixels as the surface does (24-bit xRGB in 32 bits); the caller then keeps a plain QImage.
  // Rows are `rowPixels` (at least `width`) apart; the pixels past `width` are never sent.
  static std::shared_ptr<ShmSurface> Create(int width, int height, int rowPixels);
  ~ShmSurface();
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  // A Format_RGB32 image of width x height on the surface's segment, its bytesPerLine the
  // segment's rows; the segment lives as long as any image made here.
  QImage Image();
  // Sends `rect` of `image` (the surface's image, or any Format_RGB32 image when the rectangle
  // fits the ring) to `at` of the X window; false when it cannot go this way (another depth,
  // another server, too large).
  bool Put(const QImage& image, const QRect& rect, unsigned long window, QPoint at);
  // Sends `rect` of the surface's own image straight from the segment without waiting: a band
  // of a drawing call whose later rows are still being drawn. The Put that ends the call waits
  // until the server has copied every band. False when `image` is not on the segment or the put
  // cannot go this way.
  bool PutBand(const QImage& image, const QRect& rect, unsigned long window, QPoint at);
  // Returns once the server has copied all that was sent (at once if it has).
  void WaitUntilAllCopied();
  // Returns once the server has done what Qt sent it so far.
  void WaitForQtRequests();

  struct Segment;

private:
  ShmSurface();
  void PutThroughRing(const QImage& image, const QRect& rect, unsigned long window, QPoint at);
  bool OnSurface(const QImage& image) const;
  bool CanPut(const QImage& image, const QRect& rect, unsigned long window, bool onSurface);
  int width_ = 0;  // the visible part of the surface's rows
  std::unique_ptr<Segment> surface_;
  std::unique_ptr<Segment> ring_;
  void* qtDisplay_ = nullptr;
  unsigned long checkedWindow_ = 0;  // the last window found to have the screen's depth
  std::weak_ptr<ShmSurface> self_;
};

}  // namespace forms::detail
