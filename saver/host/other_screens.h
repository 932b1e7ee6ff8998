#pragma once
// Our own full-screen mode over every monitor: the show plays on the primary screen, and every
// other screen gets a borderless black window of its own. Pointer moves and keys on those count
// like the same on the show (four counted moves end it), a click ends it at once; ending goes
// through the show's own close, so the password still guards it.
#include <QWidget>

#include <memory>
#include <vector>

class QScreen;

namespace saver {

class PlayerWindow;

class OtherScreenCover : public QWidget {
public:
  OtherScreenCover(PlayerWindow& show, QScreen& screen);

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CloseShowIfStopRequested();
  PlayerWindow& show_;
};

// Covers every screen but the primary one while `show` plays; the covers go with the show.
void CoverOtherScreens(PlayerWindow& show);

// Once the event loop runs, finds the full-screen show among the top-level windows and covers
// the other screens for it (the show's window is made inside the player).
void CoverOtherScreensWhenTheShowStarts();

}  // namespace saver
