#include "x11_shm_surface.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace forms::detail {
namespace {

// How long a wait for a completion event may take before the wait asks the server outright
// (a put the server refused never completes).
constexpr int kPatienceMs = 100;

Display* ServerDisplay() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// A span of a segment the server has yet to copy from; a reported one ends with a completion
// event, which also tells that every span before it is copied.
struct Span {
  size_t begin = 0, end = 0;
  bool reported = false;
};

// Our own connection to the server Qt talks to. Opened once per server and kept for the life of
// the process: rings of any surface still alive stay attached to it.
struct Connection {
  Display* display = nullptr;
  std::string name;
  int completionType = 0;
  unsigned long errors = 0;   // errors the server reported on this connection
  unsigned long settled = 0;  // the errors a wait has already accounted for
  std::unordered_map<ShmSeg, std::deque<Span>> inFlight;  // per segment, oldest first
};

std::vector<Connection*>& Connections() {
  static auto* connections = new std::vector<Connection*>;  // outlives surfaces destroyed at exit
  return *connections;
}

XErrorHandler previousErrorHandler = nullptr;

int NoteError(Display* display, XErrorEvent* error) {
  for (Connection* c : Connections())
    if (c->display == display) {
      ++c->errors;
      return 0;
    }
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

Connection* ConnectionTo(Display* qtDisplay) {
  const std::string name = DisplayString(qtDisplay);
  for (Connection* c : Connections())
    if (c->name == name) return c;
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return nullptr;
  if (!XShmQueryExtension(display)) {
    XCloseDisplay(display);
    return nullptr;
  }
  if (Connections().empty()) previousErrorHandler = XSetErrorHandler(NoteError);
  auto* c = new Connection;
  c->display = display;
  c->name = name;
  c->completionType = XShmGetEventBase(display) + ShmCompletion;
  Connections().push_back(c);
  return c;
}

// After a round trip every put sent has been copied or refused, and its event is queued.
void Settle(Connection& c) {
  XSync(c.display, False);
  XEvent event;
  while (XPending(c.display)) XNextEvent(c.display, &event);
  for (auto& [segment, spans] : c.inFlight) spans.clear();
  c.settled = c.errors;
}

bool AnyReported(const std::deque<Span>& spans) {
  for (auto s = spans.rbegin(); s != spans.rend(); ++s)
    if (s->reported) return true;
  return false;
}

// The server copies in the order it was asked to: an event is for the oldest reported span.
void NoteCopied(std::deque<Span>& spans) {
  while (!spans.empty()) {
    const bool reported = spans.front().reported;
    spans.pop_front();
    if (reported) return;
  }
}

// Reads completion events until `busy` (a question about `spans`) answers false.
template <typename Busy>
void WaitWhile(Connection& c, const std::deque<Span>& spans, Busy busy) {
  if (!busy()) return;
  XFlush(c.display);
  while (busy()) {
    // No event will come for the spans after the last reported one: a round trip settles them.
    if (c.errors != c.settled || !AnyReported(spans)) return Settle(c);
    if (XPending(c.display) == 0) {
      pollfd fd{ConnectionNumber(c.display), POLLIN, 0};
      if (poll(&fd, 1, kPatienceMs) <= 0) return Settle(c);
      continue;
    }
    XEvent event;
    XNextEvent(c.display, &event);
    if (event.type != c.completionType) continue;
    auto it = c.inFlight.find(reinterpret_cast<const XShmCompletionEvent&>(event).shmseg);
    if (it != c.inFlight.end()) NoteCopied(it->second);
  }
}

bool Overlaps(const std::deque<Span>& spans, size_t begin, size_t end) {
  for (const Span& s : spans)
    if (s.begin < end && begin < s.end) return true;
  return false;
}

}  // namespace

// A shared segment attached on our connection, with an image that describes it.
struct ShmSurface::Segment {
  Connection* connection = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo info{};
  size_t size = 0;
  size_t head = 0;  // as a ring: where the next rectangle goes
  size_t unreported = 0;  // bytes sent since the last put that asked for a completion event

  std::deque<Span>& InFlight() { return connection->inFlight[info.shmseg]; }

  ~Segment() {
    if (info.shmaddr && info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
    if (image) {
      image->data = nullptr;
      XDestroyImage(image);
    }
  }

  void WaitUntilCopied() {
    const std::deque<Span>& spans = InFlight();
    WaitWhile(*connection, spans, [&] { return !spans.empty(); });
  }

  // As a ring: room for `bytes` at the head, once the server has copied what was there.
  size_t Reserve(size_t bytes) {
    if (head + bytes > size) head = 0;
    const size_t begin = head, end = begin + bytes;
    const std::deque<Span>& spans = InFlight();
    WaitWhile(*connection, spans, [&] { return Overlaps(spans, begin, end); });
    head = end;
    return begin;
  }

  // Sends w x h pixels from column sx of the h rows of `stride` bytes stored from `rows` to
  // (dx, dy) of the window; those rows are the server's until it says it copied them. It says
  // so when asked to, and else once an eighth of the segment has been sent since it last did.
  void Put(unsigned long window, const char* rows, int stride, int sx, int w, int h, int dx, int dy,
           bool mustReport) {
    Display* display = connection->display;
    const size_t begin = size_t(rows - info.shmaddr), bytes = size_t(stride) * size_t(h);
    unreported += bytes;
    const bool report = mustReport || unreported >= size / 8;
    if (report) unreported = 0;
    XImage part = *image;
    part.width = stride / 4;
    part.height = h;
    part.bytes_per_line = stride;
    part.data = const_cast<char*>(rows);
    XShmPutImage(display, window, DefaultGC(display, DefaultScreen(display)), &part, sx, 0, dx, dy, unsigned(w),
                 unsigned(h), report);
    InFlight().push_back(Span{begin, begin + bytes, report});
    XFlush(display);
  }
};

namespace {

// A rectangle this large goes to the server partly from the surface itself, and the present
// waits until the server has copied that part: copying all of it into the ring first costs
// more. Smaller ones are copied into the ring and sent without waiting; so are all rectangles
// of a surface that is no longer on its segment.
constexpr size_t kStraightFromSurface = size_t(1) << 20;
// The ring holds the lower halves of two large rectangles, and at least this much.
constexpr size_t kLeastRingSize = 4 * kStraightFromSurface;

// An image of width x height on a new segment (a 1 x 1 image describing a ring of `ringSize`
// bytes when `ringSize` is given); null when the server does not take the segment.
std::unique_ptr<ShmSurface::Segment> AttachSegment(Connection& c, int width, int height, size_t ringSize = 0) {
  Display* display = c.display;
  auto segment = std::make_unique<ShmSurface::Segment>();
  segment->connection = &c;
  segment->image = XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24, ZPixmap, nullptr,
                                   &segment->info, unsigned(width), unsigned(height));
  XImage* image = segment->image;
  if (!image || image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->bytes_per_line != width * 4)
    return nullptr;
  segment->size = ringSize ? ringSize : size_t(image->bytes_per_line) * size_t(height);
  segment->info.shmid = shmget(IPC_PRIVATE, segment->size, IPC_CREAT | 0600);
  if (segment->info.shmid < 0) return nullptr;
  segment->info.shmaddr = image->data = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
  segment->info.readOnly = True;
  bool attached = false;
  if (segment->info.shmaddr != reinterpret_cast<char*>(-1)) {
    // A server elsewhere (or one that refuses the segment) answers with an error, not a crash.
    XSync(display, False);
    const unsigned long errorsBefore = c.errors;
    attached = XShmAttach(display, &segment->info) && (XSync(display, False), c.errors == errorsBefore);
    c.settled = c.errors;
  }
  // Marked for removal at once: it goes with the last process that has it attached.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (!attached) return nullptr;
  segment->InFlight().clear();
  return segment;
}

void Detach(ShmSurface::Segment& segment) {
  // Copied first: a segment id the server hands out again must not inherit a late completion.
  segment.WaitUntilCopied();
  Connection& c = *segment.connection;
  XShmDetach(c.display, &segment.info);
  c.inFlight.erase(segment.info.shmseg);
  XFlush(c.display);
}

}  // namespace

std::shared_ptr<ShmSurface> ShmSurface::Create(int width, int height, int rowPixels) {
  Display* qtDisplay = ServerDisplay();
  if (!qtDisplay || width <= 0 || height <= 0 || rowPixels < width) return nullptr;
  Connection* c = ConnectionTo(qtDisplay);
  if (!c) return nullptr;
  Display* display = c->display;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return nullptr;
  std::shared_ptr<ShmSurface> surface(new ShmSurface);
  // The segment's image is as wide as its rows; puts send only the visible columns.
  surface->surface_ = AttachSegment(*c, rowPixels, height);
  surface->width_ = width;
  surface->ring_ = AttachSegment(*c, 1, 1, std::max(kLeastRingSize, size_t(width) * size_t(height) * 4));
  if (!surface->surface_ || !surface->ring_) return nullptr;
  surface->qtDisplay_ = qtDisplay;
  surface->self_ = surface;
  return surface;
}

ShmSurface::ShmSurface() = default;

ShmSurface::~ShmSurface() {
  for (Segment* segment : {surface_.get(), ring_.get()})
    if (segment) Detach(*segment);
}

QImage ShmSurface::Image() {
  XImage* image = surface_->image;
  auto* keep = new std::shared_ptr<ShmSurface>(self_.lock());
  return QImage(reinterpret_cast<uchar*>(image->data), width_, image->height, image->bytes_per_line,
                QImage::Format_RGB32, [](void* held) { delete static_cast<std::shared_ptr<ShmSurface>*>(held); },
                keep);
}

bool ShmSurface::OnSurface(const QImage& image) const {
  return image.constBits() == reinterpret_cast<const uchar*>(surface_->info.shmaddr) &&
         image.bytesPerLine() == surface_->image->bytes_per_line;
}

bool ShmSurface::CanPut(const QImage& image, const QRect& rect, unsigned long window, bool onSurface) {
  const size_t bytes = size_t(rect.width()) * 4 * size_t(rect.height());
  if (ServerDisplay() != qtDisplay_ || !window || rect.isEmpty() || image.format() != QImage::Format_RGB32 ||
      !image.rect().contains(rect) || (bytes > ring_->size && !onSurface))
    return false;
  if (checkedWindow_ != window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(ring_->connection->display, window, &attributes) || attributes.depth != 24)
      return false;
    checkedWindow_ = window;
  }
  return true;
}

bool ShmSurface::Put(const QImage& image, const QRect& rect, unsigned long window, QPoint at) {
  const bool onSurface = OnSurface(image);
  if (!CanPut(image, rect, window, onSurface)) return false;
  const size_t bytes = size_t(rect.width()) * 4 * size_t(rect.height());
  const int stride = int(image.bytesPerLine());
  const char* rows = surface_->info.shmaddr + size_t(rect.y()) * size_t(stride);
  if (onSurface && !surface_->InFlight().empty()) {
    // The last band of a banded copy: straight from the surface too, then every band waited for.
    surface_->Put(window, rows, stride, rect.x(), rect.width(), rect.height(), at.x(), at.y(), true);
    surface_->WaitUntilCopied();
    return true;
  }
  if (onSurface && bytes >= kStraightFromSurface) {
    // The upper half from the surface; while the server copies it, the lower half into the ring
    // and from there. Only the upper half is waited for.
    const int upper = rect.height() - rect.height() / 2;
    surface_->Put(window, rows, stride, rect.x(), rect.width(), upper, at.x(), at.y(), true);
    if (upper < rect.height())
      PutThroughRing(image, QRect(rect.x(), rect.y() + upper, rect.width(), rect.height() - upper), window,
                     at + QPoint(0, upper));
    surface_->WaitUntilCopied();
    return true;
  }
  PutThroughRing(image, rect, window, at);
  return true;
}

bool ShmSurface::PutBand(const QImage& image, const QRect& rect, unsigned long window, QPoint at) {
  if (!OnSurface(image) || !CanPut(image, rect, window, true)) return false;
  const int stride = int(image.bytesPerLine());
  const char* rows = surface_->info.shmaddr + size_t(rect.y()) * size_t(stride);
  surface_->Put(window, rows, stride, rect.x(), rect.width(), rect.height(), at.x(), at.y(), true);
  return true;
}

void ShmSurface::PutThroughRing(const QImage& image, const QRect& rect, unsigned long window, QPoint at) {
  const size_t rowBytes = size_t(rect.width()) * 4, bytes = rowBytes * size_t(rect.height());
  const size_t stride = size_t(image.bytesPerLine());
  char* to = ring_->info.shmaddr + ring_->Reserve(bytes);
  const uchar* from = image.constBits() + size_t(rect.y()) * stride + size_t(rect.x()) * 4;
  if (stride == rowBytes) {
    std::memcpy(to, from, bytes);
  } else {
    for (int y = 0; y < rect.height(); ++y) std::memcpy(to + y * rowBytes, from + y * stride, rowBytes);
  }
  ring_->Put(window, to, int(rowBytes), 0, rect.width(), rect.height(), at.x(), at.y(), false);
}

void ShmSurface::WaitUntilAllCopied() {
  surface_->WaitUntilCopied();
  ring_->WaitUntilCopied();
}

void ShmSurface::WaitForQtRequests() {
  if (ServerDisplay() == qtDisplay_) XSync(static_cast<Display*>(qtDisplay_), False);
}

}  // namespace forms::detail
