// The grain the player passes to the effects on screens larger than the one a show was made on,
// and the settings key that turns the scaling off.
#include <app/settings.h>
#include <app/state.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../screen_grain.h"

namespace saver {
namespace {

TEST(ScreenGrainTest, EachFamilyScalesByTheAxisItsFramesFollow) {
  struct Case {
    const char* what;
    int effect, grain, width, height, expected;
  } cases[] = {
      {"Slide Left: frames across", 4, 8, 1920, 1080, 24},
      {"Slide Left on 1024x768", 4, 8, 1024, 768, 13},
      {"Slide Down: frames down", 1, 8, 1920, 1080, 18},
      {"Explode: frames across", 7, 8, 1920, 1080, 24},
      {"Reveal Splt Hrz: frames across", 63, 8, 1920, 1080, 24},
      {"Reveal Splt Vrt: frames down", 62, 8, 1920, 1080, 18},
      {"Drop Down: bands down, each falling down", 48, 8, 1920, 1080, 41},
      {"Drop Right: bands across, each moving across", 50, 8, 1920, 1080, 72},
      {"Drip Up: strips down, stamps down", 65, 8, 1920, 1080, 41},
      {"Row Slide Down: bands down, sliding across", 52, 8, 1920, 1080, 54},
      {"Column Weave Left: bands across, sliding down", 59, 8, 1920, 1080, 54},
      {"Random Blocks: squares over the area", 46, 8, 1920, 1080, 21},
      {"Horz Blinds: the grain is the frame count", 35, 8, 1920, 1080, 8},
      {"Vert Interlace: half the height, whatever the grain", 37, 8, 1920, 1080, 8},
      {"NO EFFECT", 8, 8, 1920, 1080, 8},
      {"a number without an effect", 47, 8, 1920, 1080, 8},
      {"the screen it was made for", 48, 8, 640, 480, 8},
      {"a smaller screen keeps the grain", 4, 8, 320, 240, 8},
      {"wider only: a down effect keeps it", 1, 8, 1280, 480, 8},
      {"a grain of 0 stays (no frames)", 4, 0, 1920, 1080, 0},
      {"a negative grain stays", 4, -5, 1920, 1080, -5},
      {"no screen yet", 4, 8, 0, 0, 8},
      {"a huge grain stops at the largest number", 50, 30000, 1920, 1080, 32767},
  };
  // The made-for size is 640 x 480, so 1920 x 1080 scales by 3 across and 2.25 down. A grain of 8
  // becomes 24 across and 18 down. Where two steps multiply it is 8 x 2.25 x 2.25 = 40.5, rounded
  // to 41, or 8 x 3 x 2.25 = 54. Squares take the root of the area factor: 8 x 2.598 = 20.8, so
  // 21. The huge grain would be 270000 and is held at the int16_t limit.
  for (const Case& c : cases)
    EXPECT_EQ(ScreenGrain(c.effect, static_cast<int16_t>(c.grain), c.width, c.height), c.expected) << c.what;
}

class ScaleGrainKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's settings
    // file.
    folder_ = std::filesystem::temp_directory_path() / ("scale-grain-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    state_.programFolder = folder_.string() + "/";
    state_.commandLineDataFile = "show.lmv";  // leaves the data file keys alone
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // The file is truncated and written anew, and the unnamed stream closes before ReadSettings
  // opens it, so no line of an earlier call remains. The state does carry over from call to call
  // within a test, with the value read last.
  int16_t ReadWith(const std::string& lines) {
    std::ofstream(state_.settingsFile()) << "[Lumivane Pro]\n" << lines;
    ReadSettings(state_, false);
    return state_.settings.ScaleGrain;
  }

  std::filesystem::path folder_;
  ProgramState state_;
};

TEST_F(ScaleGrainKeyTest, OnUnlessTheFileSaysFalse) {
  EXPECT_EQ(ReadWith(""), -1);
  EXPECT_EQ(ReadWith("ScaleGrain=False\n"), 0);
  EXPECT_EQ(ReadWith("ScaleGrain=false\n"), 0);
  EXPECT_EQ(ReadWith("ScaleGrain=0\n"), 0);
  // The value left by the line above is 0, so -1 here shows that the key is read and not merely
  // left at its default. The setting stores true as -1 and false as 0.
  EXPECT_EQ(ReadWith("ScaleGrain=True\n"), -1);
}

}  // namespace
}  // namespace saver
