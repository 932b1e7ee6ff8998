#include "other_screens.h"

#include <forms/widgets/keys.h>
#include <player_flags.h>
#include <player_window.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace saver {

OtherScreenCover::OtherScreenCover(PlayerWindow& show, QScreen& screen)
    // A window of the show's own: the show is modal, and its own windows still take input.
    : QWidget(&show, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), show_(show) {
  setWindowTitle(QStringLiteral("Lumivane Pro"));
  setAccessibleName(QStringLiteral("Lumivane Pro: other screen"));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setMouseTracking(true);
  setCursor(Qt::BlankCursor);
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(screen.geometry());
  setScreen(&screen);
  setWindowState(Qt::WindowFullScreen);
}

void OtherScreenCover::CloseShowIfStopRequested() {
  if (Flags().StopRequested) show_.close();
}

void OtherScreenCover::mouseMoveEvent(QMouseEvent* event) {
  // In the screen's own pixels, as the show counts its own.
  QPoint p = event->position().toPoint();
  show_.MotionCheck(p.x(), p.y());
  CloseShowIfStopRequested();
}

void OtherScreenCover::mousePressEvent(QMouseEvent*) { show_.close(); }

void OtherScreenCover::keyPressEvent(QKeyEvent* event) {
  const int key = forms::VirtualKey(*event);
  show_.MotionCheck(key, key);
  CloseShowIfStopRequested();
}

void CoverOtherScreens(PlayerWindow& show) {
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    auto* cover = new OtherScreenCover(show, *screen);  // owned by the show's window
    cover->show();
  }
  show.raise();
  show.activateWindow();
}

void CoverOtherScreensWhenTheShowStarts() {
  if (QGuiApplication::screens().size() < 2) return;
  // Looks until the show's window is up: the player lets events run before it shows it.
  auto* look = new QTimer(qApp);
  look->setInterval(20);
  QObject::connect(look, &QTimer::timeout, look, [look, tries = 0]() mutable {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* show = dynamic_cast<PlayerWindow*>(widget); show && show->isVisible()) {
        CoverOtherScreens(*show);
        look->deleteLater();
        return;
      }
    if (++tries > 500) look->deleteLater();
  });
  look->start();
}

}  // namespace saver
