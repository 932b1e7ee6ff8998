#pragma once
// PlayerWindow: the borderless window that covers the screen and plays the slide table on its
// timer until the user's activity (or a close request that the password lets through) ends it.
//
// It holds ShowPicture (the picture box the slides are drawn on), ShowTimer, LoadingLabel and,
// loaded on first use, the off-screen WorkSurface with the StagingPicture (the decoded picture
// at its own size) and the ComposePicture (screen-sized; the slide is composed in it).
#include <forms/widgets/form_timer.h>
#include <forms/widgets/memory_picture.h>
#include <forms/widgets/native_window_watch.h>
#include <forms/widgets/picture_box.h>

#include <picture/picture.h>

#include <QLabel>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "motion_check.h"
#include "overlay_geometry.h"

namespace saver {

struct ProgramState;

struct WorkSurface {
  WorkSurface();
  forms::MemoryPicture staging;
  forms::MemoryPicture compose;
  // What the last slide placed in the compose picture (of this size); all else of it is black.
  // Only placing a slide draws there.
  gdi::RECT placed{0, 0, 0, 0};
  int placedOnWidth = 0, placedOnHeight = 0;
};

// The slide's flying text as PlaySlide copied it from the slide, and the points computed for it.
struct OverlayParams {
  std::string text, font, color, fontSize, mode, angle, delay, shadow;
};

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class PlayerWindow;

// Where the show is drawn. Without a stage the player is our own full-screen window: it covers
// the screen, copies the desktop and owns the input (pointer and keys end the show, the password,
// the hidden pointer). A stage is a window that a host program owns; the host owns input there.
class ShowStage {
public:
  virtual ~ShowStage() = default;
  virtual void Place(PlayerWindow& window) = 0;          // in place of covering the screen
  virtual void PaintBackdrop(PlayerWindow& window) = 0;  // in place of the desktop copy
};

// Which row the next tick shows (and a chance to fill it first); without a feed, the rows in
// their order, wrapping after the last.
class SlideFeed {
public:
  virtual ~SlideFeed() = default;
  virtual int NextRow(int currentRow) = 0;
  virtual void Restart() {}  // the next row is the show's first again
  virtual void Attach(PlayerWindow& window) {}  // the window that plays it (for its loading label)
  // The picture of `file` decoded at `target`, when the feed decoded it already (to check it
  // before giving its row); handed over once, so the slide need not decode it again.
  virtual std::optional<picture::DecodedPicture> TakeDecoded(const std::filesystem::path& file,
                                                             std::optional<picture::TargetSize> target) {
    return std::nullopt;
  }
};

class PlayerWindow : public QWidget {
public:
  explicit PlayerWindow(ProgramState& state, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  // Window load: covers the screen, copies the desktop unless ClearDesk, sets the timer up and
  // hides the pointer.
  void Load();
  // Covers `area` (Load covers the primary screen) and lays the controls out for it.
  void Cover(const QRect& area);
  void SetStage(ShowStage* stage) { stage_ = stage; }
  bool OwnsInput() const { return stage_ == nullptr; }
  void SetSlideFeed(SlideFeed* feed) {
    feed_ = feed;
    if (feed) feed->Attach(*this);
  }
  SlideFeed* Feed() const { return feed_; }
  // The first activation, for a window that a host owns and that is never activated.
  void Start();
  // Plays the show again from StartRow.
  void Restart();

  ProgramState& state() { return state_; }
  forms::PictureBox& ShowPicture() { return *showPicture_; }
  QLabel& LoadingLabel() { return *loadingLabel_; }
  forms::FormTimer& ShowTimer() { return showTimer_; }
  WorkSurface& Work();  // loaded when first used
  bool HasWorkSurface() const { return work_ != nullptr; }
  void UnloadWorkSurface() { work_.reset(); }
  // The window's native window went away under it (another X client destroyed it): the show
  // ends at once, without the password, which has no window to ask in.
  void WindowLost();
  // The session ends the show (SIGTERM or SIGINT at logout, or a `kill`): at once, without the
  // password, since whoever can signal this process could kill it; a password prompt that is up
  // closes with it.
  void EndOnSignal();

  bool FirstTick() const { return firstTick_; }
  bool ShowStarted() const { return showStarted_; }
  int CurrentSlide() const { return currentSlide_; }
  OverlayParams& Overlay() { return overlay_; }
  OverlayPoints& OverlayAt() { return overlayPoints_; }
  bool& FlightFlag() { return flight_; }
  PictureRect& Picture() { return pictureRect_; }

  void ShowLoadingText(const std::string& text);

  // User activity (pointer in ShowPicture's pixels, or a key's code as both numbers).
  void MotionCheck(int x, int y);
  void TimerTick();

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CaptureDesktop();
  void FirstActivation();
  void LayOut();
  void CentreLoadingLabel();
  bool PasswordLetsClose();
  void CloseIfStopRequested();

  ProgramState& state_;
  forms::PictureBox* showPicture_;
  QLabel* loadingLabel_;
  forms::FormTimer showTimer_;
  forms::NativeWindowWatch nativeWatch_;
  std::unique_ptr<WorkSurface> work_;
  MotionTracker motion_;
  int currentSlide_ = -1;
  int lastRow_ = 0;
  bool showStarted_ = false;
  bool activated_ = false;  // the first activation has begun
  bool inTick_ = false;     // a slide is on its way: its surfaces stay until it returns
  bool unloadAfterTick_ = false;
  bool endsWithoutPassword_ = false;  // the window was lost or the session ended the show
  bool firstTick_ = true;
  bool flight_ = false;
  OverlayParams overlay_;
  OverlayPoints overlayPoints_;
  PictureRect pictureRect_;
  ShowStage* stage_ = nullptr;
  SlideFeed* feed_ = nullptr;
};

// Pointer display count helpers: above 5 to show the pointer for sure, -5 or less to hide it.
void ShowPointer();
void HidePointer();

}  // namespace saver
