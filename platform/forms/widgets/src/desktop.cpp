/*
 * Takes a picture of the primary screen and hands it to the gdi layer as the desktop's pixels;
 * only X11 is really grabbed.
 */
#include <forms/widgets/desktop.h>

#include <gdi/surface.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace forms {

QImage GrabDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QSize size = screen ? screen->geometry().size() : QSize(640, 480);
  QImage grabbed;
  if (screen && QGuiApplication::platformName() == QLatin1String("xcb"))
    grabbed = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  // A failed grab, or one whose pixel size differs from the screen's logical size, is replaced by
  // black, so the result has the expected size.
  if (grabbed.isNull() || grabbed.size() != size) {
    grabbed = QImage(size, QImage::Format_RGB32);
    grabbed.fill(Qt::black);
  }
  return grabbed;
}

void PublishDesktopPicture() {
  QImage desktop = GrabDesktop();
  gdi::PixelView view;
  view.pixels = reinterpret_cast<uint32_t*>(desktop.bits());
  view.width = desktop.width();
  view.height = desktop.height();
  view.stride = desktop.bytesPerLine();
  gdi::SetDesktopPicture(&view);  // copied
}

}  // namespace forms
