#include "player_window.h"

#include <app/report_error.h>
#include <app/state.h>
#include <forms/clock.h>
#include <forms/error_numbers.h>
#include <forms/trap.h>
#include <forms/widgets/application.h>
#include <forms/widgets/desktop.h>
#include <forms/widgets/keys.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "password_prompt.h"
#include "play_slide.h"
#include "player_flags.h"
#include "show_sound.h"
#include "slide_timing.h"

namespace saver {
namespace {

constexpr int kFirstTickMilliseconds = 100;
// How often a transition or a flying text lets the user's input in while it draws: often enough
// that a move ends the show at once, rarely enough that the frames keep their pace.
constexpr int kEventsWhileDrawingMilliseconds = 15;
constexpr const char* kLoadingText = "Loading Slideshow . . .";
constexpr const char* kNothingToShowText =
    "This slide show has no pictures to show.  Open the setup window to add slides to it.";

}  // namespace

void ShowPointer() {
  while (user::ShowCursor(true) <= 5) {
  }
}

void HidePointer() {
  while (user::ShowCursor(false) > -5) {
  }
}

WorkSurface::WorkSurface() {
  // Area averaging: a picture shrunk to fit the screen keeps its colours (the OR mode washed
  // every dropped pixel into its neighbours).
  gdi::SetStretchBltMode(compose.hdc(), gdi::HALFTONE);
}

PlayerWindow::PlayerWindow(ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      state_(state),
      showPicture_(new forms::PictureBox(this)),
      loadingLabel_(new QLabel(QString::fromUtf8(kLoadingText), this)),
      nativeWatch_(*this, [this] { WindowLost(); }) {
  setWindowTitle(QStringLiteral("Lumivane Pro"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  loadingLabel_->setAlignment(Qt::AlignCenter);
  // The pointer over the label is over the picture: its moves count there, and a click on it
  // is no click on the window itself.
  loadingLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  loadingLabel_->setStyleSheet(QStringLiteral("QLabel { color: white; background: black; padding: 6px; }"));
  showPicture_->onMouseMove = [this](int x, int y) {
    if (!OwnsInput()) return;
    if (x + showPicture_->x() < width() - 10 && y + showPicture_->y() < height() - 10) MotionCheck(x, y);
    CloseIfStopRequested();
  };
  showPicture_->onKeyDown = [this](int key) {
    if (!OwnsInput()) return;
    MotionCheck(key, key);
    CloseIfStopRequested();
  };
  showTimer_.onTimer = [this] { TimerTick(); };
  showPicture_->LetEventsRunWhileDrawing(kEventsWhileDrawingMilliseconds, [] { return Flags().StopRequested; });
}

PlayerWindow::~PlayerWindow() = default;

WorkSurface& PlayerWindow::Work() {
  if (!work_) {
    work_ = std::make_unique<WorkSurface>();
    work_->compose.Resize(showPicture_->ScaleWidth(), showPicture_->ScaleHeight());
  }
  return *work_;
}

void PlayerWindow::Load() {
  forms::Trap trap({forms::err::DivisionByZero, forms::err::TypeMismatch}, ReportError);
  trap([&] {
    if (stage_) return stage_->Place(*this);
    QScreen* screen = QGuiApplication::primaryScreen();
    Cover(screen ? screen->geometry() : QRect(0, 0, 640, 480));
    // Asks the window manager, where there is one, to keep panels and docks below the show.
    setWindowState(windowState() | Qt::WindowFullScreen);
  });
  if (stage_) trap([&] { stage_->PaintBackdrop(*this); });
  else if (!state_.settings.ClearDesk) trap([&] { CaptureDesktop(); });
  trap([&] { forms::DoEvents(); });
  trap([&] {
    showTimer_.SetEnabled(false);
    showTimer_.SetInterval(kFirstTickMilliseconds);
  });
  trap([&] {
    motion_.ResetCount();
    showStarted_ = false;
    currentSlide_ = Flags().StartRow - 1;
    lastRow_ = state_.show.SlideCount();
    firstTick_ = true;
  });
  if (OwnsInput()) trap([&] { HidePointer(); });
}

void PlayerWindow::CaptureDesktop() {
  showPicture_->SetAutoRedraw(true);
  forms::DoEvents();
  forms::PublishDesktopPicture();
  gdi::HWND desktop = gdi::GetDesktopWindow();
  gdi::HDC screen = gdi::GetDC(desktop);
  gdi::BitBlt(showPicture_->hdc(), 0, 0, width(), height(), screen, 0, 0, gdi::SRCCOPY);
  gdi::ReleaseDC(desktop, screen);
  showPicture_->show();
  showPicture_->SetAutoRedraw(false);
}

void PlayerWindow::Cover(const QRect& area) {
  setWindowState(windowState() & ~Qt::WindowFullScreen);
  setGeometry(area);
  LayOut();
}

void PlayerWindow::LayOut() {
  showPicture_->setGeometry(0, 0, width(), height());
  showPicture_->SyncSurface();
  CentreLoadingLabel();
  // A new compose picture only for a new size: the one there holds the slide on the screen.
  const int w = showPicture_->ScaleWidth(), h = showPicture_->ScaleHeight();
  if (work_ && (work_->compose.width() != w || work_->compose.height() != h)) work_->compose.Resize(w, h);
}

void PlayerWindow::CentreLoadingLabel() {
  loadingLabel_->adjustSize();
  loadingLabel_->move((width() - loadingLabel_->width()) / 2, (height() - loadingLabel_->height()) / 2);
}

void PlayerWindow::resizeEvent(QResizeEvent*) {
  LayOut();
  forms::DoEvents();
}

bool PlayerWindow::event(QEvent* event) {
  bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate && !activated_) FirstActivation();
  return handled;
}

void PlayerWindow::FirstActivation() {
  // Marked at once: the events it lets run can activate the window again before it is done.
  activated_ = true;
  forms::Trap trap;
  trap([&] { forms::DoEvents(); });
  showStarted_ = true;
  Flags().StopRequested = false;
  trap([&] { user::SetCursor(user::LoadCursor(user::IDC_ARROW)); });
  if (firstTick_) OpenShowMusic(state_, [this](const std::string& text) { ShowLoadingText(text); });
  // No slide would ever take the loading text away.
  if (firstTick_ && !HasPictureSlide(state_.show)) ShowLoadingText(kNothingToShowText);
  trap([&] { forms::DoEvents(); });
  showTimer_.SetEnabled(true);
  showPicture_->setFocus();
}

void PlayerWindow::Start() {
  if (!activated_) FirstActivation();
}

void PlayerWindow::Restart() {
  currentSlide_ = Flags().StartRow - 1;
  showTimer_.SetInterval(kFirstTickMilliseconds);
}

void PlayerWindow::TimerTick() {
  forms::Trap trap;
  trap([&] {
    int row = currentSlide_ + 2;
    std::string offset = row >= 0 && row < static_cast<int>(state_.show.slides.size())
                             ? state_.show.slides[row][field::TimeOffset]
                             : std::string();
    if (auto interval = NextTimerInterval(currentSlide_, lastRow_, state_.show.header.SlideDelay, offset))
      showTimer_.SetInterval(*interval);
  });
  if (Flags().StopRequested) return;
  currentSlide_ = feed_ ? feed_->NextRow(currentSlide_) : currentSlide_ <= lastRow_ - 1 ? currentSlide_ + 1 : 0;
  inTick_ = true;
  trap([&] { PlaySlide(*this, currentSlide_); });
  inTick_ = false;
  // A close while the slide was on its way left its surfaces to it.
  if (unloadAfterTick_) UnloadWorkSurface();
  unloadAfterTick_ = false;
  trap([&] { forms::DoEvents(); });
  firstTick_ = false;
}

void PlayerWindow::MotionCheck(int x, int y) {
  if (motion_.Check(x, y, forms::SecondsSinceMidnight())) {
    Flags().UserActive = true;
    Flags().StopRequested = true;
  }
}

void PlayerWindow::CloseIfStopRequested() {
  if (Flags().StopRequested) close();
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!OwnsInput()) return;
  QPoint p = event->position().toPoint();
  if (showStarted_ && p.x() < width() - 2 && p.y() < height() - 2) MotionCheck(p.x(), p.y());
  CloseIfStopRequested();
}

void PlayerWindow::mousePressEvent(QMouseEvent*) {
  if (OwnsInput()) close();
}
void PlayerWindow::keyPressEvent(QKeyEvent*) {
  if (OwnsInput()) close();
}

void PlayerWindow::ShowLoadingText(const std::string& text) {
  loadingLabel_->setText(QString::fromStdString(text));
  CentreLoadingLabel();
  loadingLabel_->show();
  loadingLabel_->raise();
}

void PlayerWindow::WindowLost() {
  endsWithoutPassword_ = true;
  Flags().StopRequested = true;
  close();
}

void PlayerWindow::EndOnSignal() {
  endsWithoutPassword_ = true;
  Flags().StopRequested = true;
  if (QWidget* prompt = QApplication::activeModalWidget(); prompt && prompt != this) prompt->close();
  close();
}

bool PlayerWindow::PasswordLetsClose() {
  if (endsWithoutPassword_ || !OwnsInput() || !state_.settings.PwdEnabled || !showStarted_) return true;
  forms::Trap trap;
  trap([&] {
    ShowPointer();
    forms::DoEvents();
  });
  bool accepted = false;
  trap([&] { accepted = AskPassword(state_.settings); });
  trap([&] {
    HidePointer();
    forms::DoEvents();
  });
  trap([&] {
    WorkSurface& work = Work();
    gdi::BitBlt(showPicture_->hdc(), 0, 0, work.compose.width(), work.compose.height(), work.compose.hdc(), 0, 0,
                gdi::SRCCOPY);
  });
  // A window lost while the prompt was up has no show left to go back to.
  if (accepted || endsWithoutPassword_) return true;
  Flags().StopRequested = false;
  motion_.ResetCount();
  Flags().UserActive = false;
  return false;
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  if (!PasswordLetsClose()) {
    event->ignore();
    return;
  }
  // The show is over: a slide still on the stack below us returns at its next check.
  Flags().StopRequested = true;
  forms::Trap trap;
  trap([&] {
    showPicture_->hide();
    showTimer_.SetEnabled(false);
    // A slide still drawing (its events brought this close) reads them until it returns.
    if (inTick_)
      unloadAfterTick_ = true;
    else
      UnloadWorkSurface();
  });
  trap([&] { CloseShowSound(state_); });
  if (OwnsInput()) trap([&] {
    ShowPointer();
    forms::DoEvents();
  });
  event->accept();
}

}  // namespace saver
