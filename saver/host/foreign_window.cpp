/*
 * Watches an X window that belongs to another program and copies the screen picture stored on it.
 * Open makes a private display connection, checks the window and selects its structure events; the
 * caller can then wait on Socket and drain the news with ReadEvents. The window can vanish at any
 * time, so requests that may fail run under an ErrorTrap, and Size and Screenshot return an empty
 * result instead of ending the process.
 */
#include "foreign_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace saver {
namespace {

// Xlib's default error handler ends the process; a window that went away between two requests
// is an everyday event for a saver, so errors are noted instead.
int g_lastError = 0;
int NoteError(Display*, XErrorEvent* event) {
  g_lastError = event->error_code;
  return 0;
}

// Swaps in NoteError for one scope and puts the previous handler back. The handler and g_lastError
// are process-wide, so an inner trap would clear an error the outer one has not yet checked.
struct ErrorTrap {
  ErrorTrap() : previous(XSetErrorHandler(NoteError)) { g_lastError = 0; }
  ~ErrorTrap() { XSetErrorHandler(previous); }
  bool Failed(Display* display) {
    // Xlib buffers requests and errors come back later, so the round trip is needed before the
    // flag means anything. False keeps queued events for ReadEvents.
    XSync(display, False);
    return g_lastError != 0;
  }
  int (*previous)(Display*, XErrorEvent*);
};

// One colour channel of a pixel, by the visual's mask, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would make the shift as wide as the type, which is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  uint32_t value = static_cast<uint32_t>((pixel & mask) >> shift);
  // Wide channels drop low bits: 10-bit 1023 >> 2 is 255. Narrow ones are stretched to the full
  // range: 5-bit 16 gives 16 * 255 / 31 = 131, and 31 gives 255.
  return bits >= 8 ? value >> (bits - 8) : (value * 255u) / ((1u << bits) - 1u);
}

}  // namespace

// Owns the display, so each early return from Open closes it too.
struct ForeignWindow::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

ForeignWindow::ForeignWindow(std::unique_ptr<Connection> connection, unsigned long window)
    : connection_(std::move(connection)), window_(window) {}

ForeignWindow::~ForeignWindow() = default;

std::unique_ptr<ForeignWindow> ForeignWindow::Open(unsigned long window, std::string* error) {
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(nullptr);
  if (!connection->display) {
    if (error) *error = "cannot open the X display (is DISPLAY set?)";
    return nullptr;
  }
  Display* display = connection->display;
  if (window == 0) window = DefaultRootWindow(display);
  ErrorTrap trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || trap.Failed(display)) {
    if (error) *error = "there is no window " + std::to_string(window) + " on this display";
    return nullptr;
  }
  // Our own mask on the host's window: the host's selections are its own and stay as they are.
  XSelectInput(display, window, StructureNotifyMask);
  // XSelectInput has no reply, so a refusal shows up only after the sync in Failed.
  if (trap.Failed(display)) {
    if (error) *error = "cannot watch window " + std::to_string(window);
    return nullptr;
  }
  return std::unique_ptr<ForeignWindow>(new ForeignWindow(std::move(connection), window));
}

bool ForeignWindow::IsRoot() const { return window_ == DefaultRootWindow(connection_->display); }

WindowSize ForeignWindow::Size() const {
  ErrorTrap trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(connection_->display, window_, &attributes) || trap.Failed(connection_->display))
    return {};
  return {attributes.width, attributes.height};
}

int ForeignWindow::Socket() const { return ConnectionNumber(connection_->display); }

ForeignWindow::Changes ForeignWindow::ReadEvents() {
  Changes changes;
  Display* display = connection_->display;
  // XPending keeps XNextEvent from blocking. The queue is drained whole, so of several resizes the
  // last one is reported.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == window_)
      changes.resized = WindowSize{event.xconfigure.width, event.xconfigure.height};
    else if (event.type == DestroyNotify && event.xdestroywindow.window == window_)
      changes.destroyed = true;
  }
  return changes;
}

std::optional<ScreenPicture> ForeignWindow::Screenshot() const {
  Display* display = connection_->display;
  ErrorTrap trap;
  Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Length 1 counts 32-bit units, enough for a single pixmap id; False leaves the property in
  // place for other readers.
  if (XGetWindowProperty(display, window_, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) !=
          Success ||
      !data) {
    return std::nullopt;
  }
  // Xlib hands format 32 data back as an array of longs, even where a long has 64 bits, so it is
  // read as a Pixmap and not as a uint32_t.
  Pixmap pixmap = type == XA_PIXMAP && format == 32 && count == 1 ? *reinterpret_cast<Pixmap*>(data) : None;
  XFree(data);
  if (pixmap == None) return std::nullopt;

  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  // The property may name a pixmap that has since been freed; the trap turns that into no picture.
  if (!XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) || trap.Failed(display))
    return std::nullopt;
  XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image || trap.Failed(display)) {
    if (image) XDestroyImage(image);
    return std::nullopt;
  }
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  // An image taken from a pixmap has no visual of its own and can carry zero masks, so the default
  // visual's masks stand in.
  const unsigned long red = image->red_mask ? image->red_mask : visual->red_mask;
  const unsigned long green = image->green_mask ? image->green_mask : visual->green_mask;
  const unsigned long blue = image->blue_mask ? image->blue_mask : visual->blue_mask;

  ScreenPicture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(std::size_t(width) * height);
  // With this layout a pixel already reads as 0xRRGGBB and needs no XGetPixel call or scaling.
  const bool plain32 = image->bits_per_pixel == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF &&
                       image->byte_order == LSBFirst;
  for (unsigned int row = 0; row < height; ++row) {
    uint32_t* out = picture.pixels.data() + std::size_t(row) * width;
    if (plain32) {
      // Rows start bytes_per_line apart, which can exceed width * 4 because of padding.
      const auto* in = reinterpret_cast<const uint32_t*>(image->data + std::size_t(row) * image->bytes_per_line);
      // The top byte is unused and may hold anything: 0xFF102030 becomes 0x102030.
      for (unsigned int col = 0; col < width; ++col) out[col] = in[col] & 0xFFFFFF;
      continue;
    }
    for (unsigned int col = 0; col < width; ++col) {
      unsigned long pixel = XGetPixel(image, static_cast<int>(col), static_cast<int>(row));
      // A 5-6-5 pixel 0xF81F has red 31, green 0 and blue 31, which gives 0xFF00FF.
      out[col] = Channel(pixel, red) << 16 | Channel(pixel, green) << 8 | Channel(pixel, blue);
    }
  }
  XDestroyImage(image);
  return picture;
}

}  // namespace saver
