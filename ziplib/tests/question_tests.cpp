// The overwrite question: skip, abort, overwrite, and "overwrite all", which is remembered for
// as long as the library stays loaded. One test in its own program, since that answer sticks.
#include <gtest/gtest.h>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

uint8_t answer = 0;
std::vector<std::string> asked;

uint8_t Ask(const char* name, ZipEntryRec* rec) {
  asked.push_back(name);
  EXPECT_NE(rec, nullptr);
  return answer;
}

TEST(Question, AnswersAndOverwriteAllIsRemembered) {
  TempDir dir, target;
  std::string zip = dir.Str("q.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", "new a"}, {"sub/b.txt", "new b"}}), 0);
  WriteText(target.Path() / "a.txt", "old a");
  fs::create_directory(target.Path() / "sub");
  WriteText(target.Path() / "sub/b.txt", "old b");
  std::string t = target.Str() + "/";
  auto content = [&](const char* name) {
    auto bytes = ReadBytes(target.Path() / name);
    return std::string(bytes.begin(), bytes.end());
  };

  answer = 1;  // skip: the old files stay, the entries count as done
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), t.c_str(), nullptr, Ask), 2);
  EXPECT_EQ(asked, (std::vector<std::string>{t + "a.txt", t + "sub/b.txt"}));
  EXPECT_EQ(content("a.txt"), "old a");

  answer = 3;  // abort
  asked.clear();
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), t.c_str(), nullptr, Ask), KORVEX_E_ABORTED);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(content("a.txt"), "old a");

  answer = 0;  // overwrite this one; asked again for the next
  asked.clear();
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), t.c_str(), nullptr, Ask), 2);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(content("sub/b.txt"), "new b");

  answer = 2;  // overwrite all: never asked again, also not in later calls
  asked.clear();
  WriteText(target.Path() / "a.txt", "old a");
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), t.c_str(), nullptr, Ask), 2);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(content("a.txt"), "new a");
  answer = 3;
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), t.c_str(), nullptr, Ask), 2);
  SETZIPQUESTIONFUNC(Ask);
  EXPECT_EQ(UNZIPFILE(zip.c_str(), (t + "a.txt").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
