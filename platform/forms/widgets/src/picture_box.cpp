/*
 * Shows a picture held in an off-screen image that GDI calls draw into through a window handle's
 * DC. Drawing comes back through Present, or PresentBand for a strip; both try to send the pixels
 * straight to the X server and leave to Qt painting what it did not take. The two routes use
 * separate connections, so their order must be kept by hand: stale_ holds what Qt's backing store
 * lacks, and qtPaintedSincePut_ tells that Qt may have requests under way. A resize replaces the
 * image and binds it again.
 */
#include <forms/widgets/picture_box.h>

#include <forms/widgets/application.h>
#include <forms/widgets/keys.h>
#include <gdi/surface.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "x11_shm_surface.h"

#include <cmath>
#include <cstdlib>

namespace forms {
namespace {

constexpr double kDotsPerInch = 96.0;

// Events let run from a present can draw and present again (the password prompt over a show);
// those presents only paint.
bool eventsRunningFromPresent = false;

// Format_RGB32 expects the unused top byte to be 0xFF.
QRgb PixelOf(gdi::COLORREF color) { return 0xFF000000u | gdi::PixelFromColor(color); }

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // paintEvent fills all it is asked for from the surface, so erasing first would only cause
  // flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  hwnd_ = user::CreateWindowHandle({}, 0, "PictureBox");
  surface_ = NewSurface(std::max(1, width()), std::max(1, height()));
  surface_.fill(PixelOf(backColor_));
  BindSurface();
  gdi::SetWindowBandHook(hwnd_, [this](const gdi::RECT& band) { PresentBand(band); });
  hdc_ = gdi::GetDC(hwnd_);
  gdi::SetBkMode(hdc_, gdi::TRANSPARENT);
}

PictureBox::~PictureBox() {
  if (watchedTop_) watchedTop_->removeEventFilter(this);
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  // The DC's first font goes back in before ours is deleted, while the DC is still held.
  if (font_) {
    gdi::SelectObject(hdc_, originalFont_);
    gdi::DeleteObject(font_);
  }
  gdi::ReleaseDC(hwnd_, hdc_);
  gdi::UnbindWindowSurface(hwnd_);
  user::DestroyWindow(hwnd_);
}

void PictureBox::BindSurface() {
  gdi::PixelView view;
  view.pixels = reinterpret_cast<uint32_t*>(surface_.bits());
  view.width = surface_.width();
  view.height = surface_.height();
  view.stride = surface_.bytesPerLine();
  // The view carries a raw pointer into surface_, so this must run again whenever surface_ gets
  // other pixels.
  gdi::BindWindowSurface(hwnd_, view, [this](const gdi::RECT& dirty) { Present(dirty); });
}

// A surface whose rows are as far apart as the raster layer's own bitmaps of that size, so that
// the effects' narrow strips drawn on it do not all fall into the same few cache sets.
QImage PictureBox::NewSurface(int width, int height) {
  const int rowPixels = gdi::SurfaceRowPixels(width, height);
  // This drops the widget's hold on the old segment, but an image made from that segment keeps it
  // alive through a reference of its own.
  shm_ = detail::ShmSurface::Create(width, height, rowPixels);
  if (shm_) return shm_->Image();
  if (rowPixels == width) return QImage(width, height, QImage::Format_RGB32);
  const size_t bytes = size_t(rowPixels) * 4 * size_t(height);
  // aligned_alloc wants a multiple of the alignment: 1212 bytes become 1216. The image's cleanup
  // function frees the block.
  void* pixels = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
  if (!pixels) return QImage(width, height, QImage::Format_RGB32);
  return QImage(static_cast<uchar*>(pixels), width, height, qsizetype(rowPixels) * 4, QImage::Format_RGB32,
                [](void* held) { std::free(held); }, pixels);
}

// A put straight to the window knows nothing of Qt's clipping and stacking, so each level up to
// the window is checked for a parent that cuts the rectangle or a sibling that lies over it.
bool PictureBox::CoveredOrClipped(const QRect& rect) const {
  QRect r = rect.translated(pos());
  for (const QWidget* w = this; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(r)) return true;
    const QObjectList& children = parent->children();
    // Later children are stacked above earlier ones, so only those after w can cover it.
    for (qsizetype i = children.indexOf(const_cast<QWidget*>(w)) + 1; i < children.size(); ++i) {
      const auto* above = qobject_cast<const QWidget*>(children[i]);
      if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(r)) return true;
    }
    // Moves r into the coordinates of the next parent up.
    if (!parent->isWindow()) r.translate(parent->pos());
  }
  return false;
}

bool PictureBox::PutOnServer(const QRect& rect, bool band) {
  if (!shm_) return false;
  QWidget* top = window();
  const QWindow* handle = top->windowHandle();
  // Pixels are sent one to one, so a scaled window has to take the Qt route.
  if (!handle || !handle->isExposed() || handle->devicePixelRatio() != 1.0 ||
      top->testAttribute(Qt::WA_TranslucentBackground) || (!isWindow() && CoveredOrClipped(rect)))
    return false;
  // What Qt has already asked for must be drawn first, or it could land on top of these newer
  // pixels.
  if (qtPaintedSincePut_) {
    shm_->WaitForQtRequests();
    qtPaintedSincePut_ = false;
  }
  const unsigned long window = top->winId();
  const QPoint at = mapTo(top, rect.topLeft());
  // A band that is not taken as one is tried again as an ordinary put.
  if (!(band && shm_->PutBand(surface_, rect, window, at)) && !shm_->Put(surface_, rect, window, at)) return false;
  // Qt's backing store lacks these pixels, so an expose answered from it would bring back the old
  // picture.
  stale_ += rect;
  // The widget can move to another window, so the filters move along with the puts.
  if (watchedWindow_ != handle) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = const_cast<QWindow*>(handle);
    watchedWindow_->installEventFilter(this);
  }
  if (watchedTop_ != top) {
    if (watchedTop_) watchedTop_->removeEventFilter(this);
    watchedTop_ = top;
    watchedTop_->installEventFilter(this);
  }
  return true;
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
  // Qt paints over a connection of its own: what went over ours must be on the screen first.
  const bool qtPaints = (watched == watchedWindow_ && event->type() == QEvent::Expose) ||
                        (watched == watchedTop_ && event->type() == QEvent::UpdateRequest);
  if (qtPaints) QtWillPaint();
  // Qt answers an expose from its backing store as it stands unless something is to be painted.
  if (watched == watchedWindow_ && event->type() == QEvent::Expose && !stale_.isEmpty()) {
    update(stale_);
    stale_ = QRegion();
  }
  return QWidget::eventFilter(watched, event);
}

void PictureBox::Present(const gdi::RECT& dirty) {
  // Sent or painted now, not at the next event run: what the layer drew must be on its way to
  // the screen before the call returns.
  const QRect rect =
      QRect(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top) & surface_.rect();
  // Bands the server did not take have waited for this present and are painted together with it.
  QRegion toPaint = unsentBands_;
  unsentBands_ = QRegion();
  if (isVisible() && !rect.isEmpty() && !PutOnServer(rect)) toPaint += rect;
  if (isVisible() && !toPaint.isEmpty()) repaint(toPaint);
  // A negative interval means events are off. The flag is shared by all picture boxes, so a
  // present made during DoEvents does not start another run.
  if (eventsIntervalMs_ < 0 || eventsRunningFromPresent || sinceEvents_.elapsed() < eventsIntervalMs_) return;
  eventsRunningFromPresent = true;
  DoEvents();
  eventsRunningFromPresent = false;
  // Restarted after the events, so the time they took does not count toward the next interval.
  sinceEvents_.restart();
}

void PictureBox::PresentBand(const gdi::RECT& band) {
  const QRect rect = QRect(band.left, band.top, band.right - band.left, band.bottom - band.top) & surface_.rect();
  if (isVisible() && !rect.isEmpty() && !PutOnServer(rect, true)) unsentBands_ += rect;
}

void PictureBox::LetEventsRunWhileDrawing(int intervalMs, std::function<bool()> stop) {
  // Without a stop function events are turned off; otherwise a negative interval counts as 0.
  // Tested here because stop is moved away below.
  eventsIntervalMs_ = stop ? std::max(0, intervalMs) : -1;
  sinceEvents_.start();
  gdi::SetWindowStopHook(hwnd_, std::move(stop));
}

void PictureBox::WaitUntilShown() {
  if (shm_) shm_->WaitUntilAllCopied();
}

void PictureBox::QtWillPaint() {
  if (shm_) shm_->WaitUntilAllCopied();
  qtPaintedSincePut_ = true;
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QtWillPaint();
  // Qt's backing store gets these pixels now, so they are no longer stale.
  stale_ -= event->region();
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), surface_, r);
}

void PictureBox::resizeEvent(QResizeEvent*) { SyncSurface(); }

void PictureBox::SyncSurface() {
  if (width() == surface_.width() && height() == surface_.height()) return;
  QImage previous = std::move(surface_);
  QImage grown = NewSurface(std::max(1, width()), std::max(1, height()));
  grown.fill(PixelOf(backColor_));
  // The old picture stays at the top left: shrinking cuts it, growing leaves back colour beside
  // and below it.
  QPainter(&grown).drawImage(0, 0, previous);
  surface_ = std::move(grown);
  BindSurface();
}

void PictureBox::SetBackColor(gdi::COLORREF color) {
  // Pixels already drawn keep the old colour until something fills the surface again, such as Cls.
  backColor_ = color;
  gdi::SetBkColor(hdc_, color);
}

void PictureBox::SetForeColor(gdi::COLORREF color) { gdi::SetTextColor(hdc_, color); }

void PictureBox::SetFontFace(const std::string& face, double points) {
  face_ = face;
  // The resolution is fixed, whatever the screen's: 9 points give -(9 * 96 / 72) = -12.
  int height = -static_cast<int>(std::lround(points * kDotsPerInch / 72.0));  // character height
  gdi::HFONT font = gdi::CreateFont(height, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, 0, 0, 0, 0,
                                    face.c_str());
  gdi::HGDIOBJ previous = gdi::SelectObject(hdc_, font);
  // The new font is already selected, so the old one can be deleted. The first time, previous is
  // the DC's own font, kept for the destructor.
  if (font_) {
    gdi::DeleteObject(font_);
  } else {
    originalFont_ = previous;
  }
  font_ = font;
}

gdi::SIZE PictureBox::TextSize(const std::string& text) const {
  gdi::SIZE size;
  gdi::GetTextExtentPoint(hdc_, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

void PictureBox::PrintAt(int x, int y, const std::string& text) {
  gdi::TextOut(hdc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

void PictureBox::Cls() {
  surface_.fill(PixelOf(backColor_));
  if (isVisible()) repaint();
}

void PictureBox::SetPicture(gdi::HBITMAP bitmap) {
  surface_.fill(PixelOf(backColor_));
  gdi::PixelView source;
  if (bitmap && gdi::GetBitmapPixels(bitmap, &source)) {
    // Only the overlap is copied: a 200 x 100 bitmap on a 150 x 120 surface gives 150 x 100, and
    // the last 20 rows keep the back colour.
    int w = std::min(source.width, surface_.width()), h = std::min(source.height, surface_.height());
    for (int y = 0; y < h; ++y)
      std::copy_n(source.row(y), w, reinterpret_cast<uint32_t*>(surface_.scanLine(y)));
  }
  if (isVisible()) repaint();
}

void PictureBox::SetPictureFromDC(gdi::HDC source) {
  surface_.fill(PixelOf(backColor_));
  gdi::PixelView view;
  if (source && gdi::GetDCPixels(source, &view)) {
    int w = std::min(view.width, surface_.width()), h = std::min(view.height, surface_.height());
    for (int y = 0; y < h; ++y) std::copy_n(view.row(y), w, reinterpret_cast<uint32_t*>(surface_.scanLine(y)));
  }
  if (isVisible()) repaint();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  if (onMouseMove) onMouseMove(p.x(), p.y());
}

void PictureBox::mousePressEvent(QMouseEvent*) {
  if (onMouseDown) onMouseDown();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
  if (onKeyDown) onKeyDown(VirtualKey(*event));
}

}  // namespace forms
