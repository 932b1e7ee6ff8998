// The ways a frame can go from our memory to an X server through MIT-SHM, each measured against
// a memcpy of the frame in the same rounds. Each frame is first drawn (a memcpy of the frame into
// what the way draws on, as a BitBlt onto the screen is), then sent; a block of frames ends when
// the server has copied the last one, so what a way leaves to the server is counted.
#include "present_roads.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One shared memory block seen from two sides: `info` names it to the server, and `image` gives
// its row layout, with `image->data` and `info.shmaddr` pointing at the same bytes.
struct Segment {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  int inFlight = 0;  // puts sent with a completion event and not yet reported copied
};

// Owns its own display connection, a window and three segments. The constructor stops at the first
// failure with `ready_` still false, so callers must check Ready() before they use a segment; the
// destructor copes with a half-built object.
class Server {
public:
  Server(int width, int height) : width_(width), height_(height) {
    display_ = XOpenDisplay(nullptr);
    if (!display_ || !XShmQueryExtension(display_)) return;
    // The server assigns extension event numbers at run time, so the completion type has to be
    // computed from the base.
    completion_ = XShmGetEventBase(display_) + ShmCompletion;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height), 0,
                                  0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
    for (int i = 0; i < 2; ++i)
      if (!Attach(&segments_[i], height)) return;
    if (!Attach(&ring_, 2 * height)) return;
    ready_ = true;
  }
  ~Server() {
    if (!display_) return;
    for (Segment* s : {&segments_[0], &segments_[1], &ring_}) {
      if (!s->image) continue;
      if (s->info.shmaddr) {
        XShmDetach(display_, &s->info);
        shmdt(s->info.shmaddr);
      }
      // The pixels belonged to the segment detached just above, so the image must not keep
      // pointing at them when it is destroyed.
      s->image->data = nullptr;
      XDestroyImage(s->image);
    }
    XCloseDisplay(display_);
  }
  bool Ready() const { return ready_; }
  Segment& segment(int i) { return segments_[i]; }
  Segment& ring() { return ring_; }
  // Four bytes per pixel holds because Attach refuses any other row length; 1920x1080 gives
  // 8,294,400 bytes.
  size_t FrameBytes() const { return size_t(width_) * size_t(height_) * 4; }

  // Sends a frame from `row` rows into `s`; with `report`, the server says when it has copied it.
  void Put(Segment& s, int row, bool report) { PutRows(s, row, height_, 0, report); }
  // Sends `rows` rows of the frame from `row` of `s` to row `at` of the window.
  void PutRows(Segment& s, int row, int rows, int at, bool report) {
    XShmPutImage(display_, window_, DefaultGC(display_, DefaultScreen(display_)), s.image, 0, row, 0, at,
                 unsigned(width_), unsigned(rows), report);
    // Only puts that ask for an event are counted. A put without one can't be waited for by
    // WaitUntilCopied, only by Sync.
    if (report) ++s.inFlight;
    // Pushes the request out of Xlib's buffer now, so that the server can copy while the caller
    // goes on drawing.
    XFlush(display_);
  }
  // Blocks until at most `leftInFlight` reported puts of `s` are outstanding. Completions of other
  // segments that arrive meanwhile are credited to their own counters, so waiting on one segment
  // loses nothing for another.
  void WaitUntilCopied(Segment& s, int leftInFlight = 0) {
    while (s.inFlight > leftInFlight) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != completion_) continue;
      const ShmSeg id = reinterpret_cast<const XShmCompletionEvent&>(event).shmseg;
      for (Segment* t : {&segments_[0], &segments_[1], &ring_})
        if (t->info.shmseg == id && t->inFlight > 0) --t->inFlight;
    }
  }
  void Sync() { XSync(display_, False); }
  // Waits for the reported puts through their events, then uses a round trip to cover those sent
  // without a report.
  void Finish() {
    for (Segment* s : {&segments_[0], &segments_[1], &ring_}) WaitUntilCopied(*s);
    Sync();
  }

private:
  bool Attach(Segment* s, int rows) {
    s->image = XShmCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap, nullptr,
                               &s->info, unsigned(width_), unsigned(rows));
    // The ways copy whole frames with one memcpy and compute row offsets as width * 4, so a padded
    // row or another pixel size is refused.
    if (!s->image || s->image->bytes_per_line != width_ * 4) return false;
    s->info.shmid = shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * size_t(rows), IPC_CREAT | 0600);
    if (s->info.shmid < 0) return false;
    s->info.shmaddr = s->image->data = static_cast<char*>(shmat(s->info.shmid, nullptr, 0));
    s->info.readOnly = True;
    const bool attached = XShmAttach(display_, &s->info);
    // XShmAttach only queues a request. The round trip makes the server handle it before the
    // segment is marked for removal below.
    XSync(display_, False);
    // A marked segment lives until its last user detaches, so the system reclaims it even if the
    // bench dies early.
    shmctl(s->info.shmid, IPC_RMID, nullptr);
    if (!attached) return false;
    // Touches every page here, so that this process's first-touch page faults fall outside the
    // timed rounds.
    std::memset(s->info.shmaddr, 0, size_t(s->image->bytes_per_line) * size_t(rows));
    return true;
  }

  int width_, height_;
  Display* display_ = nullptr;
  Window window_ = 0;
  int completion_ = 0;
  Segment segments_[2];
  Segment ring_;  // two frames
  bool ready_ = false;
};

// `frame` gets the index within a block, starting again at 0 for each; its parity picks the
// segment or ring half.
struct Road {
  const char* name;
  std::function<void(int frame)> frame;
};

// Takes a copy, so the caller's order is kept. The list must not be empty; of 7 values it returns
// the one at index 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

void PrintPresentRoads(int width, int height) {
  Server server(width, height);
  if (!server.Ready()) {
    std::printf("ways to the server: no MIT-SHM on this display; skipped\n");
    return;
  }
  const size_t bytes = server.FrameBytes();
  std::vector<char> from(bytes, 0x33), to(bytes), own(bytes);
  auto draw = [&](char* into) { std::memcpy(into, from.data(), bytes); };
  Segment& a = server.segment(0);
  const std::vector<Road> roads = {
      {"one segment, no wait (before: the server may copy a frame while the next is drawn over it)",
       [&](int) {
         draw(a.info.shmaddr);
         server.Put(a, 0, false);
       }},
      {"one segment, XSync after each put (before, waiting for the server)",
       [&](int) {
         draw(a.info.shmaddr);
         server.Put(a, 0, false);
         server.Sync();
       }},
      {"one segment, waiting for its completion event",
       [&](int) {
         draw(a.info.shmaddr);
         server.Put(a, 0, true);
         server.WaitUntilCopied(a);
       }},
      {"copied into a ring of two frames, sent without waiting (after: the box's small rectangles)",
       [&](int frame) {
         draw(own.data());
         Segment& ring = server.ring();
         // For example, frame 2 writes the first half again, so frame 0's put must be finished,
         // while frame 1's may still be read from the second half.
         server.WaitUntilCopied(ring, 1);  // the half about to be written is free
         std::memcpy(ring.info.shmaddr + size_t(frame % 2) * bytes, own.data(), bytes);
         server.Put(ring, (frame % 2) * height, true);
       }},
      {"upper half from the segment, lower half copied into the ring meanwhile (after: large ones)",
       [&](int frame) {
         draw(a.info.shmaddr);
         // For 1080 rows each part has 540; with an odd height the lower part takes the extra row.
         const int upper = height / 2;
         const size_t upperBytes = size_t(upper) * size_t(width) * 4;
         server.PutRows(a, 0, upper, 0, true);
         Segment& ring = server.ring();
         server.WaitUntilCopied(ring, 1);
         char* slot = ring.info.shmaddr + size_t(frame % 2) * bytes;
         // Runs while the server may still be reading the upper rows of `a`; both sides only read
         // that segment, so they don't disturb each other.
         std::memcpy(slot, a.info.shmaddr + upperBytes, bytes - upperBytes);
         server.PutRows(ring, (frame % 2) * height, height - upper, upper, true);
         // The next frame draws over `a`, so its put must be finished; the ring's put may stay in
         // flight.
         server.WaitUntilCopied(a);
       }},
      {"two segments, the frame carried into the other before the next is drawn",
       [&](int frame) {
         Segment& now = server.segment(frame % 2);
         Segment& next = server.segment(1 - frame % 2);
         draw(now.info.shmaddr);
         server.Put(now, 0, true);
         // `next` may still be in use by the put of the frame before, so it is overwritten only
         // once that is reported.
         server.WaitUntilCopied(next);
         std::memcpy(next.info.shmaddr, now.info.shmaddr, bytes);
       }},
      {"two segments, nothing carried (a bound: right only when every frame redraws all of it)",
       [&](int frame) {
         Segment& now = server.segment(frame % 2);
         // This segment was last sent two frames ago; the other one's put may still be running
         // while this is drawn.
         server.WaitUntilCopied(now);
         draw(now.info.shmaddr);
         server.Put(now, 0, true);
       }},
  };
  const int rounds = 7, frames = 20;
  std::printf("ways to the server, %dx%d frames (Xvfb when the bench runs under xvfb-run), each frame drawn "
              "then sent, a block ending when the server has copied the last; median of %d rounds against a "
              "memcpy of the frame in the same round:\n",
              width, height, rounds);
  for (const Road& road : roads) {
    std::vector<double> ratios, times;
    for (int r = 0; r < rounds; ++r) {
      double anchor = 0, measured = 0;
      for (int order = 0; order < 2; ++order) {
        // Even rounds time the memcpy first and odd rounds the way, so that a steady drift in
        // speed doesn't favour one side.
        const bool anchorNow = order == r % 2;
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
          if (anchorNow)
            std::memcpy(to.data(), from.data(), bytes);
          else
            road.frame(i);
        }
        // Inside the timed span, so copies still pending count towards the way and none spill into
        // the next measurement.
        if (!anchorNow) server.Finish();
        const double t = std::chrono::duration<double>(Clock::now() - start).count() / frames;
        (anchorNow ? anchor : measured) = t;
      }
      ratios.push_back(measured / anchor);
      times.push_back(measured);
    }
    // The ratio is the median of the per-round ratios, so it need not equal the printed time
    // divided by a typical memcpy time.
    std::printf("  %-92s %7.3f ms   ratio %.2f\n", road.name, Median(times) * 1e3, Median(ratios));
  }
}
