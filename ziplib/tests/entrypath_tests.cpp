// How entry names become paths below the target, and the mask test.
#include <gtest/gtest.h>

#include "entrypath.h"

using namespace korvex;

namespace {

// Either slash separates parts. Drive letters, leading slashes and empty or "." parts vanish,
// while a closing slash stays to mark a folder. One ".." part rejects the whole name, even without
// recursion, where "../x" could have become "x". Dots inside a longer part, as in "a..b", are
// ordinary characters.
TEST(EntryPath, NamesBelowTheTarget) {
  struct Case {
    const char* name;
    bool recurse;
    const char* path;  // nullptr: passed over
  } cases[] = {
      {"a.txt", true, "a.txt"},           {"docs/a.txt", true, "docs/a.txt"},
      {"docs\\a.txt", true, "docs/a.txt"}, {"/etc/passwd", true, "etc/passwd"},
      {"C:\\x\\y.txt", true, "x/y.txt"},  {"c:y.txt", true, "y.txt"},
      {"a//b.txt", true, "a/b.txt"},      {"./a/./b", true, "a/b"},
      {"docs/", true, "docs/"},           {"docs//", true, "docs/"},
      {"../x", true, nullptr},            {"a/../../x", true, nullptr},
      {"a\\..\\x", true, nullptr},        {"..", true, nullptr},
      {"a..b/c...d", true, "a..b/c...d"}, {"docs/a.txt", false, "a.txt"},
      {"C:\\x\\y.txt", false, "y.txt"},   {"../x", false, nullptr},
  };
  for (const Case& c : cases) {
    auto path = EntryPathBelowTarget(c.name, c.recurse);
    if (c.path == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else {
      // Stops the test here, since reading an empty optional below would be undefined.
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_EQ(*path, c.path) << c.name;
    }
  }
}

TEST(EntryPath, MaskTest) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"ANY/THING", "*.*", true},      {"DOCS/", "*.TXT", true},
      {"DOCS/A.TXT", "*.TXT", true},   {"V1.0/A.TXT", "*.TXT", false},
      {"README", "*", true},           {"README", "*.TXT", false},
      {"A.TXT", "A.TXT", true},        {"DOCS/A.TXT", "A.TXT", false},
      {"A.TXT", "?.TXT", false},       {"AB.TXT", "A*.TXT", false},
  };
  // "*.TXT" is compared with what follows the first dot: "V1.0/A.TXT" leaves "0/A.TXT" and fails.
  // '?' and "A*" do not act as wildcards.
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
  // Only ASCII letters change; the bytes of "ä" pass through.
  EXPECT_EQ(UpperAscii("docs/ä.txt"), "DOCS/ä.TXT");
}

}  // namespace
