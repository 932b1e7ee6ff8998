#pragma once
// A picture box: a widget that owns a platform/gdi window surface. Its device context is what
// the program and the effects library draw on; every change the layer presents is painted at
// once (synchronously), also in the middle of a long drawing call while no events run.
//
// The surface keeps what is drawn into it (automatic redraw is always in effect; the switch is
// kept because the program turns it on and off around its drawing). A picture can be assigned:
// it is copied onto the background colour at (0, 0).
#include <gdi/gdi.h>
#include <user/user.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QWindow;

namespace forms {

namespace detail {
class ShmSurface;
}

class PictureBox : public QWidget {
public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  user::HWND hwnd() const { return hwnd_; }
  // The window DC; valid for the life of the box, it follows the surface across resizes.
  gdi::HDC hdc() const { return hdc_; }
  // Inner size in pixels.
  int ScaleWidth() const { return surface_.width(); }
  int ScaleHeight() const { return surface_.height(); }
  const QImage& Surface() const { return surface_; }
  // Gives the surface the widget's size now, keeping what was drawn. Resize events do this too,
  // but a hidden widget gets them only when it is shown.
  void SyncSurface();
  // Returns once the X server has copied every present sent so far to the window (at once when
  // presents go through Qt). A present only sends its pixels on their way; a client that reads
  // the window back (a screenshot) waits here first.
  void WaitUntilShown();

  void SetAutoRedraw(bool on) { autoRedraw_ = on; }
  bool AutoRedraw() const { return autoRedraw_; }

  void SetBackColor(gdi::COLORREF color);
  gdi::COLORREF BackColor() const { return backColor_; }
  void SetForeColor(gdi::COLORREF color);
  // Selects a font of `face` at `points` (96 dots per inch) into the box's DC.
  void SetFontFace(const std::string& face, double points);
  const std::string& FontFace() const { return face_; }
  // Width and height of `text` in the current font, in pixels.
  gdi::SIZE TextSize(const std::string& text) const;
  // Draws `text` with its cell's top-left corner at (x, y), transparent, in the fore colour.
  void PrintAt(int x, int y, const std::string& text);

  // Fills the surface with the background colour.
  void Cls();
  // Assigns a picture: the background colour, then the bitmap's pixels at (0, 0). 0 clears.
  void SetPicture(gdi::HBITMAP bitmap);
  // The same from what another DC's surface shows.
  void SetPictureFromDC(gdi::HDC source);

  // Long drawing on the box (a transition, a flying text) then lets events run as it presents,
  // at most every `intervalMs` milliseconds, and stops at its next frame once `stop` answers
  // true. Off unless asked for: only an owner that outlives any handler run in the middle of a
  // drawing call may turn it on. A null `stop` turns it off.
  void LetEventsRunWhileDrawing(int intervalMs, std::function<bool()> stop);

  // Input handlers, in the box's own coordinates (pixels); keys as virtual-key codes.
  std::function<void(int x, int y)> onMouseMove;
  std::function<void(int virtualKey)> onKeyDown;
  std::function<void()> onMouseDown;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BindSurface();
  QImage NewSurface(int width, int height);
  void Present(const gdi::RECT& dirty);
  // A band of a large copy whose later rows are still being drawn: sent at once when it can go
  // through shared memory, else kept for the present that ends the copy.
  void PresentBand(const gdi::RECT& band);
  // Sends the rectangle to the X server through shared memory (a band without waiting for the
  // server); false when it must go through a repaint (no shared memory, a widget above it, the
  // window not shown, ...).
  bool PutOnServer(const QRect& rect, bool band = false);
  bool CoveredOrClipped(const QRect& rect) const;
  // Before Qt draws on the window: what was put is on the screen, and the next put waits for Qt.
  void QtWillPaint();

  user::HWND hwnd_ = 0;
  gdi::HDC hdc_ = 0;
  gdi::HFONT font_ = 0;
  gdi::HFONT originalFont_ = 0;
  std::string face_ = "Arial";
  QImage surface_;
  std::shared_ptr<detail::ShmSurface> shm_;  // where surface_ lives, on an X server with MIT-SHM
  bool qtPaintedSincePut_ = false;
  // Sent to the server past Qt's backing store: painted there before an expose shows the store.
  QRegion stale_;
  QRegion unsentBands_;  // bands that must be repainted with the present that ends their copy
  QPointer<QWindow> watchedWindow_;
  QPointer<QWidget> watchedTop_;
  gdi::COLORREF backColor_ = gdi::RGB(0, 0, 0);
  bool autoRedraw_ = false;
  int eventsIntervalMs_ = -1;  // below 0: no events while drawing
  QElapsedTimer sinceEvents_;
};

}  // namespace forms
