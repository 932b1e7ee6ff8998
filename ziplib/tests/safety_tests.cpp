// Hostile entry names and links in the target folder: nothing may be written outside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

std::string Text(const fs::path& path) {
  auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(SafeExtraction, HostileNamesStayInsideTheTarget) {
  TempDir box;  // holds the target and an "outside" folder beside it
  fs::path target = box.Path() / "target";
  fs::path outside = box.Path() / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  std::string zip = box.Str("evil.zip");
  std::string abs = (outside / "abs.txt").string();
  ASSERT_EQ(MakeZipWithPython(zip, {{abs, "absolute"},
                                    {"C:/drive.txt", "drive"},
                                    {"D:\\win\\drive2.txt", "drive2"},
                                    {"../up.txt", "up"},
                                    {"a/../../up2.txt", "up2"},
                                    {"..\\up3.txt", "up3"},
                                    {"dbl//x.txt", "doubled"},
                                    {"//lead.txt", "lead"},
                                    {"./dot/./y.txt", "dot"},
                                    {"trail/", ""},
                                    {"\\back\\z.txt", "back"}}),
            0);
  int32_t count = UNZIP("*.*", zip.c_str(), target.c_str(), nullptr, nullptr);
  EXPECT_EQ(count, 8);  // the three names with ".." are passed over
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(box.Path() / "up.txt"));
  EXPECT_FALSE(fs::exists(box.Path() / "up2.txt"));
  EXPECT_FALSE(fs::exists(box.Path() / "up3.txt"));
  EXPECT_EQ(Text(target / fs::path(abs).relative_path()), "absolute");
  EXPECT_EQ(Text(target / "drive.txt"), "drive");
  EXPECT_EQ(Text(target / "win/drive2.txt"), "drive2");
  EXPECT_EQ(Text(target / "dbl/x.txt"), "doubled");
  EXPECT_EQ(Text(target / "lead.txt"), "lead");
  EXPECT_EQ(Text(target / "dot/y.txt"), "dot");
  EXPECT_EQ(Text(target / "back/z.txt"), "back");
  EXPECT_TRUE(fs::is_directory(target / "trail"));

  // Without folders the same names all land directly in the target.
  TempDir flat;
  SETRECURSEDIRS(0);
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), flat.Str().c_str(), nullptr, nullptr), 8);
  SETRECURSEDIRS(1);
  for (const auto& entry : fs::directory_iterator(flat.Path())) EXPECT_TRUE(entry.is_regular_file()) << entry.path();
  EXPECT_EQ(Text(flat.Path() / "drive2.txt"), "drive2");
}

// Links placed in the target beforehand (or by anyone during the extraction) are never
// followed: neither a link to a folder outside nor a link where the file itself goes.
TEST(SafeExtraction, LinksInTheTargetAreNotFollowed) {
  TempDir box;
  fs::path target = box.Path() / "target";
  fs::path outside = box.Path() / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  WriteText(outside / "victim.txt", "precious");
  fs::create_directory_symlink(outside, target / "linkdir");
  fs::create_symlink(outside / "victim.txt", target / "victim.txt");
  fs::create_hard_link(outside / "victim.txt", target / "hard.txt");
  std::string zip = box.Str("links.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"linkdir/payload.txt", "payload"},
                                    {"linkdir/", ""},
                                    {"victim.txt", "overwritten?"},
                                    {"hard.txt", "through a hard link?"}}),
            0);
  int32_t r = UNZIP("*.*", zip.c_str(), target.c_str(), nullptr, nullptr);
  EXPECT_EQ(r, KORVEX_E_CREATE);  // the folder is a link: the file cannot be created in it
  EXPECT_FALSE(fs::exists(outside / "payload.txt"));
  EXPECT_EQ(Text(outside / "victim.txt"), "precious");

  // The remaining entries: the links of those names are replaced, their targets untouched.
  // (The folder entry linkdir/ matches every mask; it counts, and creates nothing through the link.)
  EXPECT_EQ(UNZIP("VICTIM.TXT", zip.c_str(), target.c_str(), nullptr, nullptr), 2);
  EXPECT_EQ(UNZIP("HARD.TXT", zip.c_str(), target.c_str(), nullptr, nullptr), 2);
  EXPECT_EQ(Text(outside / "victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(target / "victim.txt"));
  EXPECT_EQ(Text(target / "hard.txt"), "through a hard link?");
  EXPECT_EQ(fs::hard_link_count(outside / "victim.txt"), 1u);
}

}  // namespace
