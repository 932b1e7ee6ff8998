/*
 * Moves a window so that its outer frame, title bar included, is centred on the whole screen,
 * whose origin need not be 0,0.
 */
#include <app/center_window.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace saver {

void CenterWindow(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  QSize size = window.frameGeometry().size();
  window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

}  // namespace saver
