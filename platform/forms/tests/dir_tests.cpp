/*
 * Checks Dir against a real folder under the temporary directory, named by process id so that
 * parallel runs do not collide. It holds three empty files and a subfolder named like a file,
 * which shows that folders are passed over.
 */
#include <forms/dir.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(Dir, FindsFilesByNameOrWildcard) {
  fs::path folder = fs::temp_directory_path() / ("dir-" + std::to_string(::getpid()));
  fs::create_directories(folder / "Sub.mid");
  std::ofstream(folder / "Song.MID");
  std::ofstream(folder / "b.wav");
  std::ofstream(folder / "a.wav");
  std::string base = folder.string() + "/";

  EXPECT_EQ(forms::Dir(base + "Song.MID"), "Song.MID");
  EXPECT_EQ(forms::Dir(base + "song.mid"), "");  // a name without wildcards must exist as written
  EXPECT_EQ(forms::Dir(base + "*.mid"), "Song.MID");  // folders never match
  EXPECT_EQ(forms::Dir(base + "?.WAV"), "a.wav");
  // Names compare by character code, so the capital "S" comes before "a" and "b".
  EXPECT_EQ(forms::Dir(base + "*"), "Song.MID");
  EXPECT_EQ(forms::Dir(base + "Sub.mid"), "");
  EXPECT_EQ(forms::Dir(base + "*.gif"), "");
  EXPECT_EQ(forms::Dir(base), "");
  EXPECT_EQ(forms::Dir(""), "");
  EXPECT_EQ(forms::Dir(base + "missing/*.wav"), "");
  fs::remove_all(folder);
}

}  // namespace
