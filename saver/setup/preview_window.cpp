/*
 * Shows a picture, a transition or a flying text in a full-screen window built on the player's.
 * Each preview makes its own small ProgramState, fills slide row 1 (and row 0 for a previous
 * picture), composes off screen, copies the result to the visible picture and then waits for a key
 * or click. Time is taken before that wait, so the user's viewing time is not counted. The state
 * is declared before the window, so it outlives it.
 */
#include "preview_window.h"

#include <app/paths.h>
#include <app/report_error.h>
#include <app/state.h>
#include <effect_map.h>
#include <fly_overlay.h>
#include <forms/clock.h>
#include <forms/runtime_error.h>
#include <forms/trap.h>
#include <forms/widgets/application.h>
#include <forms/widgets/modal.h>
#include <picture/picture.h>
#include <play_slide.h>
#include <player_window.h>
#include <zephyra.h>

#include <QApplication>
#include <QCloseEvent>

#include <filesystem>
#include <QGuiApplication>
#include <QScreen>

#include "dialog_texts.h"

namespace saver::setup {
namespace {

double Now() { return forms::SecondsSinceMidnight(); }

// The player's window without its show: no timer, no music, no password, no activity count.
// Any key or click closes it.
class PreviewWindow : public PlayerWindow {
public:
  explicit PreviewWindow(ProgramState& state) : PlayerWindow(state) {
    // The hourglass while the preview loads and draws; the pointer comes back for the key or click.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QString::fromUtf8(kPreviewObjectName));
    setAccessibleName(QStringLiteral("Preview"));
    setWindowModality(Qt::ApplicationModal);
    ShowPicture().onMouseMove = nullptr;
    // Closing only sets closed_ and hides the window; the object stays valid until the preview
    // function returns.
    ShowPicture().onKeyDown = [this](int) { close(); };
    ShowPicture().onMouseDown = [this] { close(); };
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window covers a plain 800 by 600 area.
    Cover(screen ? screen->geometry() : QRect(0, 0, 800, 600));
    show();
    raise();
    activateWindow();
    ShowPicture().setFocus();
    // Lets the window appear before the drawing starts. A key or click handled here can already
    // close it, which is why callers test closed().
    forms::DoEvents();
  }

  bool closed() const { return closed_; }

  // Puts the decoded picture in the staging picture and composes slide `row` by its Position.
  void Compose(gdi::HBITMAP picture, int row) {
    Work().staging.Adopt(picture);
    PlaceImage(*this, row);
  }
  void ShowComposed() {
    gdi::BitBlt(ShowPicture().hdc(), 0, 0, Work().compose.width(), Work().compose.height(), Work().compose.hdc(), 0, 0,
                gdi::SRCCOPY);
    ShowPicture().show();
  }
  void CentreText(const std::string& text) {
    forms::PictureBox& box = ShowPicture();
    box.SetForeColor(gdi::RGB(255, 255, 255));
    gdi::SIZE size = box.TextSize(text);
    // In a box 800 wide, a text 200 wide starts at 300; the height works the same way.
    box.PrintAt((box.ScaleWidth() - size.cx) / 2, (box.ScaleHeight() - size.cy) / 2, text);
  }
  void Clear() {
    // BLACKNESS needs no source, hence the zero source handle.
    gdi::BitBlt(ShowPicture().hdc(), 0, 0, ShowPicture().ScaleWidth(), ShowPicture().ScaleHeight(), 0, 0, 0,
                gdi::BLACKNESS);
  }
  // Waits for the key or click that ends the preview.
  ~PreviewWindow() override { RestoreCursor(); }

  void WaitForClose() {
    // The normal way to give the pointer back; the destructor covers the early return of a failed
    // load.
    RestoreCursor();
    setProperty(kPreviewDrawnProperty, true);
    // A window closed while drawing is not opened again, so the user need not press twice.
    if (!closed_) forms::ShowModal(*this);
  }

protected:
  // Calls QWidget directly to pass over PlayerWindow's own event handling; the virtual key, mouse
  // and close handlers are still reached.
  bool event(QEvent* e) override { return QWidget::event(e); }  // no show starts on activation
  void mouseMoveEvent(QMouseEvent*) override {}
  void closeEvent(QCloseEvent* e) override {
    closed_ = true;
    e->accept();
  }

private:
  void RestoreCursor() {
    // Qt stacks override cursors, so the one set in the constructor must be taken off exactly
    // once; waiting_ sees to that.
    if (waiting_) QApplication::restoreOverrideCursor();
    waiting_ = false;
  }

  bool closed_ = false;
  bool waiting_ = true;
};

// The state the preview draws from: the program's settings and folder, a show of the slides it
// places (row 0 the previous picture, row 1 the current one) with transitions and overlays on.
ProgramState PreviewState(const ProgramState& program) {
  ProgramState state;
  state.programFolder = program.programFolder;
  state.settings = program.settings;
  state.show.header.UseTransitions = -1;
  state.show.header.UseOverlay = -1;
  // Two slides and the spare row that a slide table ends with.
  state.show.slides.assign(3, Slide{});
  return state;
}

// Decodes a picture before the preview opens; a failure is reported and gives nothing.
gdi::HBITMAP Decode(const std::string& path) {
  // Stays 0 if the load fails inside the trap, and callers test for that.
  gdi::HBITMAP bitmap = 0;
  forms::Trap trap({}, ReportError);
  trap([&] { bitmap = picture::LoadPicture(path); });
  return bitmap;
}

}  // namespace

std::optional<double> ShowPicturePreview(QWidget*, const ProgramState& program, const std::string& path) {
  const double t0 = Now();
  // Decoding comes before the window opens, so an error message is not hidden under it. The time
  // measured includes both decoding and composing.
  gdi::HBITMAP picture = Decode(path);
  if (!picture) return std::nullopt;
  ProgramState state = PreviewState(program);
  state.show.slides[1][field::Position] = "Ctr";
  PreviewWindow window(state);
  window.Compose(picture, 1);
  window.ShowComposed();
  const double seconds = Now() - t0;
  window.WaitForClose();
  return seconds;
}

std::optional<double> ShowTransitionPreview(QWidget*, const ProgramState& program,
                                            const std::optional<PreviewImage>& previous,
                                            const PreviewImage& current, const TransitionChoice& choice) {
  gdi::HBITMAP next = Decode(current.path);
  if (!next) return std::nullopt;
  // A previous picture that fails to load is reported but does not end the preview: first is 0 and
  // the first-image text is shown.
  gdi::HBITMAP first = previous ? Decode(previous->path) : 0;
  ProgramState state = PreviewState(program);
  Slide& before = state.show.slides[0];
  Slide& slide = state.show.slides[1];
  if (previous) before[field::Position] = previous->position;
  slide[field::Position] = current.position;
  // Slide fields are strings, so the two flags are written as the words "True" and "False".
  slide[field::ImageAreaOnly] = choice.imageAreaOnly ? "True" : "False";
  slide[field::ClearFirst] = choice.clearFirst ? "True" : "False";

  PreviewWindow window(state);
  if (first) {
    window.Compose(first, 0);
    window.ShowComposed();
  } else {
    window.Clear();
    window.CentreText(text::kFirstImage);
  }
  // Lets the starting picture or text reach the screen before the effect begins.
  forms::DoEvents();
  // The clock starts after both pictures are decoded, so it covers clearing, composing and the
  // effect, but no file loading.
  const double t0 = Now();
  if (choice.clearFirst) window.Clear();
  window.Compose(next, 1);
  forms::Trap trap;
  PictureRect rect{0, 0, window.Work().compose.width(), window.Work().compose.height()};
  // The effect is limited to the placed picture's rectangle, except for "Tile", which keeps the
  // full compose area.
  if (choice.imageAreaOnly && current.position != "Tile") rect = window.Picture();
  if (!window.closed()) {
    trap([&] {
      Zephyra::Get().DoEffect(window.ShowPicture().hdc(), int16_t(rect.x), int16_t(rect.y), int16_t(rect.w),
                              int16_t(rect.h), window.Work().compose.hdc(), 0, 0, int16_t(EffectMap(choice.effect)),
                              int16_t(choice.delay), int16_t(choice.grain));
    });
  }
  // Puts the finished picture on the visible surface even when the effect was skipped or failed.
  gdi::BitBlt(window.ShowPicture().hdc(), rect.x, rect.y, rect.w, rect.h, window.Work().compose.hdc(), 0, 0,
              gdi::SRCCOPY);
  const double seconds = Now() - t0;
  window.WaitForClose();
  return seconds;
}

std::optional<double> ShowOverlayPreview(QWidget*, const ProgramState& program, const PreviewImage& current,
                                         const std::array<std::string, 9>& overlay) {
  ProgramState state = PreviewState(program);
  state.show.slides[1][field::Position] = current.position;
  PreviewWindow window(state);
  // Here the window opens before the picture is decoded, so the loading text can be seen
  // meanwhile.
  window.ShowLoadingText(text::kLoadingImage + current.path);
  forms::DoEvents();
  gdi::HBITMAP picture = 0;
  // This trap has no reporter; the error number is kept and reported once the window is gone.
  int error = forms::Trap()([&] { picture = picture::LoadPicture(current.path); });
  if (!picture) {
    // The message belongs over the dialog, not under the full-screen window.
    window.close();
    window.hide();
    ReportError(error);
    return std::nullopt;
  }
  window.LoadingLabel().hide();
  window.Compose(picture, 1);
  window.ShowComposed();
  window.Overlay() = {overlay[0], overlay[1], overlay[2], overlay[3], overlay[4], overlay[5], overlay[6], overlay[7]};
  const double t0 = Now();
  if (!window.closed()) {
    // Needs the picture composed and the overlay values set, so it comes after both and just
    // before the flight.
    OverlayGeometry(window);
    FlyOverlay(window);
  }
  const double seconds = Now() - t0;
  window.WaitForClose();
  return seconds;
}

}  // namespace saver::setup

namespace saver::setup {

PreviewImage SlidePicture(const ProgramState& program, const Slide& slide) {
  std::string path = BuildPath(slide[field::ImagePath], slide[field::ImageFile]);
  std::error_code error;
  // The error_code overload keeps an unreadable path from throwing; it simply counts as not found.
  if (!std::filesystem::is_regular_file(path, error)) {
    std::string local = BuildPath(program.programFolder, slide[field::ImageFile]);
    // If the program folder lacks the file too, the slide's own path is returned, and the later
    // load reports the failure.
    if (std::filesystem::is_regular_file(local, error)) path = local;
  }
  return {path, slide[field::Position]};
}

}  // namespace saver::setup
