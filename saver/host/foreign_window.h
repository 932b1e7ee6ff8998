#pragma once
// A window that another program owns (a screen saver host's window, or the root window), seen
// through a connection of our own to the X server: its real size (Qt reports 0x0 for a foreign
// window), its resizes and its end, and the host's picture of the screen that it may hang on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace saver {

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// 0x00RRGGBB pixels, top row first.
struct ScreenPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

class ForeignWindow {
public:
  // Connects to $DISPLAY and watches `window` (0: the default screen's root window). Returns
  // null with `error` set when there is no display or no such window.
  static std::unique_ptr<ForeignWindow> Open(unsigned long window, std::string* error);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  unsigned long id() const { return window_; }
  bool IsRoot() const;
  WindowSize Size() const;
  // The connection's socket: readable when ReadEvents has something to read.
  int Socket() const;

  struct Changes {
    std::optional<WindowSize> resized;
    bool destroyed = false;
  };
  Changes ReadEvents();

  // The pixmap named by the window's _SCREENSAVER_SCREENSHOT property; none when the host set
  // none (or it cannot be read).
  std::optional<ScreenPicture> Screenshot() const;

private:
  struct Connection;
  ForeignWindow(std::unique_ptr<Connection> connection, unsigned long window);
  std::unique_ptr<Connection> connection_;
  unsigned long window_;
};

}  // namespace saver
