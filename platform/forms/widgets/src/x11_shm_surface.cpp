#include "x11_shm_surface.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace forms::detail {
namespace {

Display* ServerDisplay() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

bool attachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

}  // namespace

struct ShmSurface::Segment {
  Display* display = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo info{};
  bool attached = false;
  unsigned long checkedWindow = 0;  // the last window found to have the screen's depth
};

std::shared_ptr<ShmSurface> ShmSurface::Create(int width, int height) {
  Display* display = ServerDisplay();
  if (!display || width <= 0 || height <= 0 || !XShmQueryExtension(display)) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  auto segment = std::make_unique<Segment>();
  segment->display = display;
  segment->image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment->info, unsigned(width),
                                   unsigned(height));
  if (!segment->image) return nullptr;
  XImage* image = segment->image;
  if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->bytes_per_line != width * 4) {
    XDestroyImage(image);
    return nullptr;
  }
  segment->info.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
  if (segment->info.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  segment->info.shmaddr = image->data = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
  segment->info.readOnly = True;
  if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) {
    // A server elsewhere (or one that refuses the segment) answers with an error, not a crash.
    XSync(display, False);
    attachFailed = false;
    auto previous = XSetErrorHandler(NoteAttachError);
    segment->attached = XShmAttach(display, &segment->info) && (XSync(display, False), !attachFailed);
    XSetErrorHandler(previous);
  }
  // Marked for removal at once: it goes with the last process that has it attached.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (!segment->attached) {
    if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment->info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  std::shared_ptr<ShmSurface> surface(new ShmSurface(std::move(segment)));
  surface->self_ = surface;
  return surface;
}

ShmSurface::ShmSurface(std::unique_ptr<Segment> segment) : segment_(std::move(segment)) {}

ShmSurface::~ShmSurface() {
  // After the application's end its connection is closed, and the server has let go already.
  if (ServerDisplay() == segment_->display) {
    XShmDetach(segment_->display, &segment_->info);
    XSync(segment_->display, False);
  }
  shmdt(segment_->info.shmaddr);
  segment_->image->data = nullptr;
  XDestroyImage(segment_->image);
}

QImage ShmSurface::Image() {
  XImage* image = segment_->image;
  auto* keep = new std::shared_ptr<ShmSurface>(self_.lock());
  return QImage(reinterpret_cast<uchar*>(image->data), image->width, image->height, image->bytes_per_line,
                QImage::Format_RGB32, [](void* held) { delete static_cast<std::shared_ptr<ShmSurface>*>(held); },
                keep);
}

bool ShmSurface::Put(unsigned long window, int sx, int sy, int w, int h, int dx, int dy) {
  Display* display = segment_->display;
  if (ServerDisplay() != display || !window) return false;
  if (segment_->checkedWindow != window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.depth != 24) return false;
    segment_->checkedWindow = window;
  }
  XShmPutImage(display, window, DefaultGC(display, DefaultScreen(display)), segment_->image, sx, sy, dx, dy,
               unsigned(w), unsigned(h), False);
  XFlush(display);
  return true;
}

}  // namespace forms::detail
