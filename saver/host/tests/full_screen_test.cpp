// Our own full-screen mode on a private X server with two monitors side by side: the show on
// the primary one, the other black, and pointer moves over the other one end the show.
#include <gtest/gtest.h>  // before Xlib, whose None macro clashes with it

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "x_test_host.h"

using namespace saver::test;
using namespace std::chrono_literals;

namespace {

// Splits the 1280x800 screen into two monitors of 640x800, the left one primary.
bool SplitIntoTwoMonitors(Display* d) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor) || major * 100 + minor < 105)
    return false;
  Window root = DefaultRootWindow(d);
  for (int i = 0; i < 2; ++i) {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(d, 0);
    monitor->name = XInternAtom(d, i == 0 ? "LEFT" : "RIGHT", False);
    monitor->primary = i == 0;
    monitor->x = 640 * i;
    monitor->y = 0;
    monitor->width = 640;
    monitor->height = 800;
    monitor->mwidth = 170;
    monitor->mheight = 210;
    XRRSetMonitor(d, root, monitor);
    XRRFreeMonitors(monitor);
  }
  XSync(d, False);
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(d, root, True, &count);
  XRRFreeMonitors(monitors);
  return count >= 2;
}

Pixels GrabRoot(int x, int y, int width, int height) {
  Display* d = XServer::Get().display();
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
  Pixels pixels;
  if (!image) return pixels;
  pixels.width = width;
  pixels.height = height;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) pixels.rgb.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

TEST(FullScreen, ShowsOnThePrimaryMonitorBlacksOutTheOtherAndEndsOnMovesThere) {
  Display* d = XServer::Get().display();
  if (!d) GTEST_SKIP() << "Xvfb is not installed";
  if (!std::filesystem::exists(DemoShow())) GTEST_SKIP() << "the demo show has not been built";
  if (!SplitIntoTwoMonitors(d)) GTEST_SKIP() << "this X server has no RandR monitors";

  SaverProcess saver({"/s", DemoShow()}, {{"QT_QPA_PLATFORM", "xcb"}});
  auto otherIsBlack = [] { return GrabRoot(640, 0, 640, 800).Count(0x000000) == 640u * 800u; };
  auto showIsUp = [] { return GrabRoot(0, 0, 640, 800).DistinctColours() > 4; };
  ASSERT_TRUE(WaitUntil([&] { return otherIsBlack() && showIsUp(); }, 20s)) << saver.ErrorOutput();

  for (int move = 0; move < 8 && saver.Running(); ++move) {
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 700 + 40 * move, 200 + 30 * move);
    XSync(d, False);
    std::this_thread::sleep_for(150ms);
  }
  std::optional<int> status = saver.WaitForExit(5s);
  ASSERT_TRUE(status.has_value()) << "the show did not end on pointer moves over the other monitor";
  if (*status != 0 && saver.LeakScanItselfFailed()) GTEST_SKIP() << "the sanitizer's leak scan crashed at exit";
  EXPECT_EQ(*status, 0) << saver.ErrorOutput();
}

// A session logging out ends the show with SIGTERM: a clean end (volumes put back), not a kill.
TEST(FullScreen, EndsCleanlyOnSigtermAndSigint) {
  Display* d = XServer::Get().display();
  if (!d) GTEST_SKIP() << "Xvfb is not installed";
  if (!std::filesystem::exists(DemoShow())) GTEST_SKIP() << "the demo show has not been built";
  for (int signal : {SIGTERM, SIGINT}) {
    SaverProcess saver({"/s", DemoShow()}, {{"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(WaitUntil([] { return GrabRoot(0, 0, 320, 240).DistinctColours() > 4; }, 20s)) << saver.ErrorOutput();
    ASSERT_TRUE(saver.Catches(signal)) << signal;
    saver.Signal(signal);
    std::optional<int> status = saver.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running 5 s after signal " << signal;
    if (*status != 0 && saver.LeakScanItselfFailed()) GTEST_SKIP() << "the sanitizer's leak scan crashed at exit";
    EXPECT_EQ(*status, 0) << signal << ": " << saver.ErrorOutput();
  }
}

}  // namespace
