// A folder show played by the player: the picture that the show decoded to check it is the one
// the slide shows, so each picture decodes once per slide.
#include <app/state.h>
#include <forms/widgets/application.h>
#include <play_slide.h>
#include <player_flags.h>
#include <player_window.h>
#include <slide_picture.h>
#include <sources/folder_show.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace saver;
namespace fs = std::filesystem;

// Qt's font database keeps fontconfig's pattern cache until the process ends without freeing it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void RunEventsFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) forms::DoEvents();
}

uint32_t ScreenPixel(PlayerWindow& window, int x, int y) { return window.ShowPicture().Surface().pixel(x, y) & 0xFFFFFF; }

// The largest difference of one channel (a JPEG's red is 0xFE0000).
int ColourDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return most;
}

std::string WhatIsShown(const ProgramState& state, const PlayerWindow& window) {
  return state.show.slides[window.CurrentSlide()][field::ImageFile];
}

class FolderShowPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    forms::EnsureApplication();
    Flags() = PlayerFlags{};
    root_ = fs::temp_directory_path() / ("folder-show-player-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Picture(const std::string& name, const std::string& size, const std::string& colour) {
    std::string command = "convert -size " + size + " xc:" + colour + " '" + (root_ / name).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  fs::path root_;
};

// A large JPEG (decoded smaller for the screen), a BMP, and a damaged picture between them.
TEST_F(FolderShowPlayerTest, EachPictureDecodesOncePerSlideAndTheCheckedPictureIsShown) {
  Picture("a.jpg", "1600x1200", "red");
  std::ofstream(root_ / "b.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "garbage";
  Picture("c.bmp", "160x120", "blue");

  ProgramState state;
  state.programFolder = root_.string() + "/";
  state.settings.ClearDesk = -1;
  state.show.header.SlideDelay = 100;
  FolderShowOptions options;
  options.effect = 0;  // no transition: the picture straight to the screen
  FolderShow feed(state.show, std::make_unique<FolderStore>(root_, false), options);
  PlayerWindow window(state);
  window.SetSlideFeed(&feed);
  window.Load();
  window.Cover(QRect(0, 0, 320, 240));
  window.show();
  window.Start();
  window.ShowTimer().SetEnabled(false);  // the test gives the ticks

  const long before = SlideDecodeCount();
  const uint32_t colours[] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF};
  for (uint32_t colour : colours) {
    window.TimerTick();
    EXPECT_LE(ColourDistance(ScreenPixel(window, 160, 120), colour), 4) << "slide of " << WhatIsShown(state, window);
    RunEventsFor(150);  // the look-ahead for the next slide runs half a delay into this one
  }
  // Four slides and the check of the fifth; the damaged picture is tried once per pass.
  EXPECT_EQ(SlideDecodeCount() - before, 4 + 1 + 2);
  window.close();
}

}  // namespace
