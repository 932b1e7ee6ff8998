#pragma once
// Notice that a window's native window was destroyed by someone else: on X11 another client
// can destroy any window (XDestroyWindow, xkill's cousins), and Qt goes on as if the window
// were there. The watch calls `gone` once, from the event loop, when the X server reports the
// widget's window destroyed. Elsewhere (Wayland, the offscreen platform) it never fires.
#include <functional>
#include <memory>

class QWidget;

namespace forms {

class NativeWindowWatch {
public:
  NativeWindowWatch(QWidget& window, std::function<void()> gone);
  ~NativeWindowWatch();
  NativeWindowWatch(const NativeWindowWatch&) = delete;
  NativeWindowWatch& operator=(const NativeWindowWatch&) = delete;

private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

}  // namespace forms
