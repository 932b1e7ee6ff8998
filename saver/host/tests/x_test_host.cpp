/*
 * Runs the pieces of a hosted show for the tests: a private X server, windows on it that can be
 * read back pixel by pixel, and the saver as a child process. The HostWindow methods go through
 * the one connection that XServer::Get() opens on first use, so its display() has to be non-null
 * before a window is made. SaverProcess passes that server's name to the child as DISPLAY, and
 * WaitUntil() polls for what the child does in its own time.
 */
#include "x_test_host.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace saver::test {

XServer& XServer::Get() {
  static XServer server;
  return server;
}

XServer::XServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server goes with the test program, also on a crash
    dup2(fds[1], 3);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  // The parent's copy of the write end has to go, or the read below would never see the end of the
  // pipe when Xvfb cannot be started and the child leaves through _exit(127).
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Xvfb writes the display number it chose and a newline once it is ready, so "99" becomes ":99".
  // Nothing read means no server, and display_ stays null.
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
}

// The connection closes before the server is killed, because Xlib ends the whole program when it
// finds its server gone. Both members are reset, so the destructor can follow an explicit Stop().
void XServer::Stop() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

// Grab() clears the top byte of each pixel, so a colour given with an alpha byte, such as
// 0xFFFF00FF, matches nothing.
std::size_t Pixels::Count(uint32_t colour) const {
  std::size_t n = 0;
  for (uint32_t p : rgb) n += p == colour;
  return n;
}

std::size_t Pixels::DistinctColours() const { return std::set<uint32_t>(rgb.begin(), rgb.end()).size(); }

HostWindow::HostWindow(int x, int y, int width, int height, uint32_t background) {
  Display* d = XServer::Get().display();
  window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, width, height, 0, 0, background);
  XMapWindow(d, window_);
  // The saver has a connection of its own; the window must exist on the server before its id is
  // handed over.
  XSync(d, False);
}

HostWindow::~HostWindow() {
  Display* d = XServer::Get().display();
  if (screenshot_) XFreePixmap(d, screenshot_);
  XDestroyWindow(d, window_);
  XSync(d, False);
}

Pixels HostWindow::Grab() const {
  Display* d = XServer::Get().display();
  XWindowAttributes attributes;
  XGetWindowAttributes(d, window_, &attributes);
  Pixels pixels;
  XImage* image = XGetImage(d, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.width = attributes.width;
  pixels.height = attributes.height;
  pixels.rgb.reserve(std::size_t(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) pixels.rgb.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

void HostWindow::Resize(int width, int height) {
  Display* d = XServer::Get().display();
  XResizeWindow(d, window_, width, height);
  XSync(d, False);
}

void HostWindow::SetScreenshot(uint32_t colour) {
  Display* d = XServer::Get().display();
  XWindowAttributes attributes;
  XGetWindowAttributes(d, window_, &attributes);
  screenshot_ = XCreatePixmap(d, window_, attributes.width, attributes.height, attributes.depth);
  GC gc = XCreateGC(d, screenshot_, 0, nullptr);
  XSetForeground(d, gc, colour);
  XFillRectangle(d, screenshot_, gc, 0, 0, attributes.width, attributes.height);
  XFreeGC(d, gc);
  Atom property = XInternAtom(d, "_SCREENSAVER_SCREENSHOT", False);
  // Format 32 means an array of C longs to Xlib, also where a long has 64 bits, and a Pixmap id is
  // an unsigned long, so its address can be passed as it is. The property holds just the id: the
  // pixmap has to live until the destructor frees it.
  XChangeProperty(d, window_, property, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&screenshot_), 1);
  XSync(d, False);
}

SaverProcess::SaverProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // A test run under a screen saver host would otherwise pass that host's window on to the child.
  env.erase("XSCREENSAVER_WINDOW");
  env.erase("WAYLAND_DISPLAY");
  env["DISPLAY"] = XServer::Get().name();
  env["QT_QPA_PLATFORM"] = "xcb";
  env["SDL_AUDIODRIVER"] = "dummy";
  // Sanitizer builds: the system libraries' allocations kept until exit are not ours to report.
  env["LSAN_OPTIONS"] = (env.count("LSAN_OPTIONS") ? env["LSAN_OPTIONS"] + ":" : std::string()) +
                        "suppressions=" LUMI_SOURCE_DIR "/saver/host/tests/system_leaks.supp:print_suppressions=0";
  // The caller's entries come last and so replace inherited ones and the defaults above.
  for (const auto& [key, value] : environment) env[key] = value;
  std::vector<std::string> entries;
  for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
  // The pointers lead into the strings of entries, so that vector must be complete before this
  // loop and unchanged until the spawn.
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> args{SaverProgram()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // mkstemp() writes the final name into this array, which is why it is no string literal.
  char pattern[] = "/tmp/saver-stderr-XXXXXX";
  int fd = mkstemp(pattern);
  errorFile_ = pattern;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
}

SaverProcess::~SaverProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  unlink(errorFile_.c_str());
}

// A child can be reaped only once, so its status is kept in status_ and later calls answer from
// there. An exit code is stored as it is, a death by signal as 128 plus its number: SIGKILL gives
// 137.
bool SaverProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

void SaverProcess::Signal(int signal) { kill(pid_, signal); }

bool SaverProcess::Catches(int signal) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  // The mask is hexadecimal with signal 1 in the lowest bit: SIGTERM, 15, is bit 14, or 0x4000.
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

std::optional<int> SaverProcess::WaitForExit(std::chrono::milliseconds limit) {
  WaitUntil([&] { return !Running(); }, limit);
  return status_;
}

std::string SaverProcess::ErrorOutput() const {
  std::ifstream in(errorFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SaverProcess::LeakScanItselfFailed() const {
  return ErrorOutput().find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    // Tested before the clock, so the condition is tried at least once even with a limit of zero.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string SaverProgram() { return LUMI_BINARY_DIR "/bin/lumivpro"; }
std::string DemoShow() { return LUMI_BINARY_DIR "/demo/Demo.lvd"; }

}  // namespace saver::test
