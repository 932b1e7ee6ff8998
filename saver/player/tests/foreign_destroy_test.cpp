// The screen saver under a real X server (run through xvfb-run): another client destroys the
// player's window, and the player ends with status 0 and gives up its single-instance name.
#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Success, ...) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The screen-sized top-level window that process `pid` maps (the show, not a message), found
// from a connection of our own.
Window FindWindowOf(Display* display, pid_t pid) {
  // With only_if_exists set to True this gives None until some client has made the atom. That
  // counts as not found, and the caller polls again.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
        attributes.width != DisplayWidth(display, DefaultScreen(display)))
      continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is asked for, but Xlib hands format-32 data back as an array of long. The
    // value is therefore read through unsigned long and then narrowed to pid_t.
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
      found = children[i];
    // Xlib allocates the buffer even when the pid is another process's, so it is freed on every
    // turn of the loop and not only on a match.
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// A folder that cannot be opened gives an end iterator through the error code, so it counts as
// holding no socket.
bool HasSocket(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_socket(error)) return true;
  return false;
}

// Polls every 20 ms and reaps the child when it has ended. Death by a signal comes back as 128
// plus its number, so SIGKILL gives 137 and cannot be taken for status 0. An empty result means
// the child still runs and is not reaped: the caller must kill it and wait for it.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

TEST(ForeignDestroy, PlayerWhoseWindowAnotherClientDestroysEndsAndFreesItsName) {
  const char* player = std::getenv("LUMIVPRO");
  ASSERT_TRUE(player) << "LUMIVPRO names the program under test";
  Display* display = XOpenDisplay(nullptr);
  if (!display) GTEST_SKIP() << "no X display (run through xvfb-run)";

  std::random_device random;
  // A fresh folder for each run becomes the player's XDG_RUNTIME_DIR, so a socket found in it
  // belongs to this player and not to the desktop session.
  const fs::path runtime = fs::temp_directory_path() / ("lumi-destroy-" + std::to_string(random()));
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  // A show of no slides: its header alone.
  const std::string show = (runtime / "Empty.lvd").string();
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // player starts.
  std::ofstream(show, std::ios::binary) << "Empty show\r\n\r\n\r\n2500\r\n0\r\n0\r\n0\r\n0\r\n-1\r\n";

  // Under the sanitizers: what the desktop's own libraries keep until exit is theirs.
  const fs::path suppressions = runtime / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
  // Options already in the environment stay in front, joined by a colon, because setenv in the
  // child replaces the whole variable.
  std::string lsan = std::getenv("LSAN_OPTIONS") ? std::string(std::getenv("LSAN_OPTIONS")) + ":" : "";
  lsan += "suppressions=" + suppressions.string();

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
    execl(player, player, "/s", show.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers the child
    // copied from the test process.
    _exit(127);
  }

  Window window = 0;
  for (auto end = Clock::now() + std::chrono::seconds(20); !window && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = FindWindowOf(display, pid);
  }
  if (!window) {
    // FAIL returns from the test, so the child has to be killed and reaped before it.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the player never mapped its window";
  }
  EXPECT_TRUE(HasSocket(runtime)) << "the running player holds its single-instance name";

  XDestroyWindow(display, window);
  // XSync waits until the server has carried out the destroy request, which would otherwise sit in
  // Xlib's output buffer while the wait below runs.
  XSync(display, False);
  const std::optional<int> status = WaitForExit(pid, std::chrono::seconds(10));
  if (!status) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(status.has_value()) << "the player ran on without its window";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(HasSocket(runtime)) << "the single-instance name was left behind";

  XCloseDisplay(display);
  std::error_code error;
  fs::remove_all(runtime, error);
}

}  // namespace
