/*
 * Fits the player window to the host's. Place parents and sizes it and starts listening on the
 * host connection's socket; PaintBackdrop draws the picture behind the show; FollowHost, reached
 * from both the socket notifier and PaintBackdrop, applies the host's resizes and its end. The
 * stage holds only a reference to the ForeignWindow, which must outlive it.
 */
#include "hosted_stage.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <QSocketNotifier>

namespace saver {

HostedStage::HostedStage(ForeignWindow& host) : host_(host) {}

HostedStage::~HostedStage() = default;

void HostedStage::Place(PlayerWindow& window) {
  const WindowSize size = host_.Size();
  // Stacking and full-screen state are the host's business: no window manager requests.
  window.setWindowFlags(window.windowFlags() & ~Qt::WindowStaysOnTopHint);
  if (host_.IsRoot()) {
    window.setWindowFlags(window.windowFlags() | Qt::X11BypassWindowManagerHint);
  } else {
    window.winId();  // the native window, to be given its new parent
    // This wrapper becomes the QObject parent of the player's QWindow and would delete it on its
    // own destruction, so the player window has to go first.
    hostWindow_.reset(QWindow::fromWinId(host_.id()));
    window.windowHandle()->setParent(hostWindow_.get());
  }
  window.Cover(QRect(0, 0, size.width, size.height));
  hostEvents_ = std::make_unique<QSocketNotifier>(host_.Socket(), QSocketNotifier::Read);
  // With `window` as context object the connection ends when it is destroyed, so the captured
  // reference cannot dangle.
  QObject::connect(hostEvents_.get(), &QSocketNotifier::activated, &window, [this, &window] { FollowHost(window); });
}

void HostedStage::PaintBackdrop(PlayerWindow& window) {
  std::optional<ScreenPicture> screenshot = host_.Screenshot();
  PaintScreenPicture(window, screenshot ? &*screenshot : nullptr);
  // Our own requests may have read the host's events off the socket already.
  FollowHost(window);
}

void HostedStage::FollowHost(PlayerWindow& window) {
  ForeignWindow::Changes changes = host_.ReadEvents();
  if (changes.destroyed) {
    window.close();
    return;
  }
  if (changes.resized && (changes.resized->width != window.width() || changes.resized->height != window.height()))
    window.Cover(QRect(0, 0, changes.resized->width, changes.resized->height));
}

void PaintScreenPicture(PlayerWindow& window, const ScreenPicture* picture) {
  forms::PictureBox& show = window.ShowPicture();
  const int width = show.ScaleWidth(), height = show.ScaleHeight();
  if (picture && picture->width > 0 && picture->height > 0) {
    gdi::PixelView view;
    view.pixels = const_cast<uint32_t*>(picture->pixels.data());
    view.width = picture->width;
    view.height = picture->height;
    // The stride counts bytes: a row of 640 pixels takes 2560.
    view.stride = picture->width * static_cast<std::ptrdiff_t>(sizeof(uint32_t));
    gdi::StretchPixels(show.hdc(), 0, 0, width, height, view, 0, 0, picture->width, picture->height, gdi::SRCCOPY);
  } else {
    gdi::BitBlt(show.hdc(), 0, 0, width, height, 0, 0, 0, gdi::BLACKNESS);
  }
  show.show();
}

}  // namespace saver
