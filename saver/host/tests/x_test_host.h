#pragma once
// A small screen saver host of our own for the tests: a private Xvfb server, host windows on
// it, the saver started in them as a host starts it, and looks at what the windows show.
#include <X11/Xlib.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace saver::test {

// Xvfb on a free display, for the whole test program; null display when Xvfb is missing.
class XServer {
public:
  static XServer& Get();
  ~XServer() { Stop(); }
  Display* display() const { return display_; }
  const std::string& name() const { return name_; }
  void Stop();

private:
  XServer();
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  std::size_t Count(uint32_t colour) const;
  std::size_t DistinctColours() const;
};

class HostWindow {
public:
  HostWindow(int x, int y, int width, int height, uint32_t background);
  ~HostWindow();
  Window id() const { return window_; }
  Pixels Grab() const;  // what the window shows, children included
  void Resize(int width, int height);
  // Hangs a pixmap of one colour on the window as the host's screenshot.
  void SetScreenshot(uint32_t colour);

private:
  Window window_ = 0;
  Pixmap screenshot_ = 0;
};

class SaverProcess {
public:
  SaverProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {});
  ~SaverProcess();
  pid_t pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // The process has a handler for `signal` (its SigCgt mask in /proc).
  bool Catches(int signal) const;
  // Waits for the end; none when it was still running after `limit`.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  std::string ErrorOutput() const;
  // In a sanitizer build, the leak scan at exit failed in itself (its tracer thread crashed while
  // stopping the program's threads): the exit status then says nothing about the program.
  bool LeakScanItselfFailed() const;

private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string errorFile_;
};

// Polls `condition` every 10 ms up to `limit`.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

std::string SaverProgram();  // build/bin/lumivpro
std::string DemoShow();      // build/demo/Demo.lvd

}  // namespace saver::test
