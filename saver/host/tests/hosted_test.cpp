// The show in a host's window, as XScreenSaver and xsecurelock run it: a window of the host's
// on a private X server, lumivpro started in it, screenshots of what the window shows.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "x_test_host.h"

using namespace saver::test;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kHostColour = 0xFF00FF;  // what the host's window shows where we draw nothing
constexpr auto kShowLimit = 20s;             // start-up and the first slide, also in a sanitizer build
#if defined(__SANITIZE_ADDRESS__)
// A sanitizer build checks memory, not speed: its exit-time leak scan alone can take longer.
constexpr auto kEndLimit = 5000ms;
#else
constexpr auto kEndLimit = 500ms;  // a host waits no longer before it kills the saver
#endif

class Hosted : public ::testing::Test {
protected:
  void SetUp() override {
    if (!XServer::Get().display()) GTEST_SKIP() << "Xvfb is not installed";
    if (!std::filesystem::exists(DemoShow())) GTEST_SKIP() << "the demo show has not been built";
  }
};

// The saver's window covers the host's window (none of the host's colour left) and a slide
// is on it (a picture has many colours).
bool ShowsASlide(const HostWindow& window) {
  Pixels pixels = window.Grab();
  return pixels.Count(kHostColour) == 0 && pixels.DistinctColours() > 4;
}

void ExpectCleanEnd(SaverProcess& saver, int signal = SIGTERM) {
  saver.Signal(signal);
  std::optional<int> status = saver.WaitForExit(kEndLimit);
  ASSERT_TRUE(status.has_value()) << "still running " << kEndLimit.count() << " ms after the signal";
  if (*status != 0 && saver.LeakScanItselfFailed()) GTEST_SKIP() << "the sanitizer's leak scan crashed at exit";
  EXPECT_EQ(*status, 0) << saver.ErrorOutput();
}

std::string Hex(Window id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

struct HostCase {
  const char* name;
  int width, height;
  enum class Naming { Switch, EnvironmentHex, EnvironmentDecimal } naming;
};

class HostedIn : public Hosted, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostedIn, DrawsTheShowAtTheWindowsSizeAndEndsOnSigterm) {
  const HostCase& c = GetParam();
  HostWindow host(10, 10, c.width, c.height, kHostColour);
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  switch (c.naming) {
    case HostCase::Naming::Switch:
      arguments = {"--window-id", std::to_string(host.id()), DemoShow()};
      break;
    case HostCase::Naming::EnvironmentHex:
      arguments = {"--root", DemoShow()};
      environment["XSCREENSAVER_WINDOW"] = Hex(host.id());
      break;
    case HostCase::Naming::EnvironmentDecimal:  // xsecurelock: no arguments at all
      environment["XSCREENSAVER_WINDOW"] = std::to_string(host.id());
      arguments = {DemoShow()};
      break;
  }
  SaverProcess saver(arguments, environment);
  ASSERT_TRUE(WaitUntil([&] { return ShowsASlide(host); }, kShowLimit)) << saver.ErrorOutput();
  EXPECT_TRUE(saver.Running());
  ExpectCleanEnd(saver);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostedIn,
                         ::testing::Values(HostCase{"Switch640x480", 640, 480, HostCase::Naming::Switch},
                                           HostCase{"Preview200x150", 200, 150, HostCase::Naming::Switch},
                                           HostCase{"EnvironmentHex", 400, 300, HostCase::Naming::EnvironmentHex},
                                           HostCase{"EnvironmentDecimal", 400, 300,
                                                    HostCase::Naming::EnvironmentDecimal}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hosted, FollowsTheHostsWindowWhenItIsResized) {
  HostWindow host(0, 0, 320, 240, kHostColour);
  SaverProcess saver({"--window-id", Hex(host.id()), DemoShow()});
  ASSERT_TRUE(WaitUntil([&] { return ShowsASlide(host); }, kShowLimit)) << saver.ErrorOutput();
  host.Resize(560, 420);
  EXPECT_TRUE(WaitUntil([&] { return host.Grab().Count(kHostColour) == 0; }, 5s));
  ExpectCleanEnd(saver);
}

TEST_F(Hosted, TwoMonitorsTwoProcessesSideBySide) {
  HostWindow left(0, 0, 400, 300, kHostColour), right(400, 0, 400, 300, kHostColour);
  SaverProcess first({"--window-id", Hex(left.id()), DemoShow()});
  SaverProcess second({"--window-id", std::to_string(right.id()), "--start-at", "1", DemoShow()});
  ASSERT_TRUE(WaitUntil([&] { return ShowsASlide(left) && ShowsASlide(right); }, kShowLimit))
      << first.ErrorOutput() << second.ErrorOutput();
  ExpectCleanEnd(first);
  ExpectCleanEnd(second, SIGINT);
}

TEST_F(Hosted, RestartsOnSigusr1AndKeepsShowing) {
  HostWindow host(0, 0, 320, 240, kHostColour);
  SaverProcess saver({"--window-id", Hex(host.id()), DemoShow()});
  ASSERT_TRUE(WaitUntil([&] { return ShowsASlide(host); }, kShowLimit)) << saver.ErrorOutput();
  saver.Signal(SIGUSR1);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(saver.Running());
  EXPECT_TRUE(WaitUntil([&] { return ShowsASlide(host); }, 5s));
  ExpectCleanEnd(saver);
}

// With no slides to show the window keeps its backdrop: the host's picture of the screen.
TEST_F(Hosted, StartsOverTheHostsScreenshotElseBlack) {
  const std::string empty = std::filesystem::temp_directory_path() / "hosted-empty.lvd";
  {
    std::ofstream out(empty, std::ios::binary);
    out << "Empty\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n";
    for (int i = 0; i < 26; ++i) out << "\r\n";
  }
  constexpr uint32_t kScreenshot = 0x3366CC;
  HostWindow shot(0, 0, 300, 200, kHostColour), plain(300, 0, 300, 200, kHostColour);
  shot.SetScreenshot(kScreenshot);
  SaverProcess withShot({"--window-id", Hex(shot.id()), empty});
  SaverProcess without({"--window-id", Hex(plain.id()), empty});
  // All of it but the loading label in the middle.
  auto shows = [](const HostWindow& window, uint32_t colour) {
    Pixels pixels = window.Grab();
    return pixels.Count(kHostColour) == 0 && pixels.Count(colour) > pixels.rgb.size() * 3 / 4 &&
           pixels.rgb.front() == colour && pixels.rgb.back() == colour;
  };
  EXPECT_TRUE(WaitUntil([&] { return shows(shot, kScreenshot); }, kShowLimit)) << withShot.ErrorOutput();
  EXPECT_TRUE(WaitUntil([&] { return shows(plain, 0x000000); }, kShowLimit)) << without.ErrorOutput();
  ExpectCleanEnd(withShot);
  ExpectCleanEnd(without);
  std::filesystem::remove(empty);
}

// XScreenSaver cycles savers quickly: a SIGTERM while the program is still starting (before its
// window is up, volumes already taken over) ends it as cleanly as one in the middle of a show.
TEST_F(Hosted, ASigtermDuringStartUpEndsCleanly) {
  HostWindow host(0, 0, 320, 240, kHostColour);
  SaverProcess saver({"--window-id", Hex(host.id()), DemoShow()});
  ASSERT_TRUE(WaitUntil([&] { return saver.Catches(SIGTERM) || !saver.Running(); }, kShowLimit));
  saver.Signal(SIGTERM);
  std::optional<int> status = saver.WaitForExit(kShowLimit);
  ASSERT_TRUE(status.has_value());
  if (*status != 0 && saver.LeakScanItselfFailed()) GTEST_SKIP() << "the sanitizer's leak scan crashed at exit";
  EXPECT_EQ(*status, 0) << saver.ErrorOutput();
}

TEST_F(Hosted, AWindowThatDoesNotExistEndsWithAMessage) {
  SaverProcess saver({"--window-id", "0x7ffffff", DemoShow()});
  std::optional<int> status = saver.WaitForExit(kShowLimit);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_NE(saver.ErrorOutput().find("there is no window"), std::string::npos) << saver.ErrorOutput();
}

}  // namespace
