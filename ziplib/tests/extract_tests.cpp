// UNZIPFILE and FILEUNZIP: callbacks and their order, progress messages and cancelling, the
// guard against nested extractions, damaged input, data descriptors, masks and folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <user/user.h>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct Event {
  char kind;  // 'p' report procedure, 'f' report function
  std::string name;
  int32_t total, written;
  bool operator==(const Event&) const = default;
};
std::vector<Event> events;
ZipEntryRec* seenRec = nullptr;
std::string seenRecName;

void RecordProc(int32_t total, int32_t written) { events.push_back({'p', "", total, written}); }
void RecordFunc(const char* name, ZipEntryRec* rec, int32_t total, int32_t written) {
  events.push_back({'f', name, total, written});
  seenRec = rec;
  seenRecName = rec->FileName;
}

class Extraction : public testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    user::ResetForTests();
    SETZIPREPORT(nullptr);
    SETZIPREPORTFUNC(nullptr);
    SETZIPQUESTIONFUNC(nullptr);
    SETRECURSEDIRS(1);
  }
  void TearDown() override {
    SETZIPREPORT(nullptr);
    SETZIPREPORTFUNC(nullptr);
    user::ResetForTests();
  }
  // The local header offset of the entry named `name`.
  int32_t HeaderOffset(const std::string& zip, const std::string& name) {
    ZipEntryRec rec{};
    for (int16_t r = GETFIRSTINZIP(zip.c_str(), 0, 0, &rec); r == 0; r = GETNEXTINZIP(&rec)) {
      if (name == rec.FileName) {
        CLOSEZIPFILE(&rec);
        return rec.HeaderOffset;
      }
    }
    return -1;
  }
  TempDir dir;
};

// A stored entry of 100000 bytes leaves in blocks of 32768, 32768, 32768 and 1696, each told
// to both report callbacks, between the start, the created output and the end.
TEST_F(Extraction, CallbackOrderAndValues) {
  std::string zip = dir.Str("s.zip");
  std::vector<uint8_t> data = SampleBytes(100000, 3);
  ASSERT_EQ(MakeZipWithPython(zip, {{"data.bin", Bytes(data)}}, false), 0);
  ZipEntryRec rec{};
  ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
  CLOSEZIPFILE(&rec);
  SETZIPREC(&rec);
  SETZIPREPORT(RecordProc);
  SETZIPREPORTFUNC(RecordFunc);
  std::string out = dir.Str("out.bin");
  ASSERT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), rec.HeaderOffset, 0, 0), 0);
  std::vector<Event> expected = {{'p', "", 0, 0}, {'f', "", 0, 0}, {'f', out, -2, -2}};
  for (int32_t block : {32768, 32768, 32768, 1696}) {
    expected.push_back({'p', "", 100000, block});
    expected.push_back({'f', "", 100000, block});
  }
  expected.push_back({'p', "", -1, -1});
  expected.push_back({'f', out, -1, -1});
  EXPECT_TRUE(events == expected);
  EXPECT_EQ(seenRecName, "data.bin");
  EXPECT_EQ(seenRec->FileName[0], '\0');  // the entry copy is cleared at the end
  EXPECT_TRUE(ReadBytes(out) == data);

  // The file carries the entry's DOS date as local time.
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  EXPECT_EQ((std::vector<int>{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}),
            (std::vector<int>{2001, 2, 3, 4, 5, 6}));

  // Start notifications reach the callbacks even for a call that then fails.
  events.clear();
  EXPECT_EQ(UNZIPFILE(dir.Str("missing.zip").c_str(), out.c_str(), 0, 0, 0), KORVEX_E_READ);
  EXPECT_TRUE(events == (std::vector<Event>{{'p', "", 0, 0}, {'f', "", 0, 0}}));
}

// Progress goes to the host window as WM_COMMAND with its Id and the percentage, the last one
// 100; a nested UNZIPFILE from that handler is refused; storing 0xFFFF cancels.
TEST_F(Extraction, ProgressMessagesNestingAndCancel) {
  std::string zip = dir.Str("r.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"random.bin", Bytes(SampleBytes(400000, 4))}, {"b.txt", "b"}}), 0);
  int32_t offset = HeaderOffset(zip, "random.bin");
  std::vector<int> percentages;
  int nested = 1;
  bool cancel = false;
  std::string nestedOut = dir.Str("nested.txt");
  user::HWND wnd = user::CreateWindowHandle([&](user::HWND, user::UINT msg, user::WPARAM id, user::LPARAM lp) {
    if (msg != user::WM_COMMAND || id != 77) return user::LRESULT{0};
    auto* word = reinterpret_cast<uint16_t*>(lp);
    percentages.push_back(*word);
    if (nested == 1) nested = UNZIPFILE(zip.c_str(), nestedOut.c_str(), HeaderOffset(zip, "b.txt"), 0, 0);
    if (cancel && *word >= 30) *word = 0xFFFF;
    return user::LRESULT{0};
  });
  std::string out = dir.Str("random.bin");
  ASSERT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), offset, wnd, 77), 0);
  EXPECT_EQ(nested, KORVEX_E_BUSY);
  EXPECT_FALSE(fs::exists(nestedOut));
  ASSERT_GE(percentages.size(), 3u);
  EXPECT_GT(percentages.front(), 0);
  EXPECT_EQ(percentages.back(), 100);
  EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));

  // After the extraction the library is free again.
  EXPECT_EQ(UNZIPFILE(zip.c_str(), nestedOut.c_str(), HeaderOffset(zip, "b.txt"), 0, 0), 0);

  // A cancelled overwrite leaves the file that was there, and nothing beside it.
  cancel = true;
  percentages.clear();
  std::vector<uint8_t> before = ReadBytes(out);
  EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), offset, wnd, 77), KORVEX_E_CANCELLED);
  EXPECT_TRUE(ReadBytes(out) == before);
  EXPECT_EQ(Tree(dir.Path()).size(), 3u);  // the archive, the two outputs and nothing else
  EXPECT_LT(percentages.back(), 100);
}

// A busy flag is taken over only when the nested call's own pump took more than 30 seconds,
// measured from a tick that is not 0. The extraction that was interrupted (here a deflated
// entry whose progress handler made the nested call) then resumes and finishes intact.
TEST_F(Extraction, StaleBusyFlagIsTakenOverAfterThirtySeconds) {
  std::string zip = dir.Str("t.zip");
  std::vector<uint8_t> big = SampleBytes(400000, 6);
  ASSERT_EQ(MakeZipWithPython(zip, {{"big.bin", Bytes(big)}, {"b.txt", "small"}}), 0);
  int32_t bigOffset = HeaderOffset(zip, "big.bin");
  int32_t smallOffset = HeaderOffset(zip, "b.txt");
  struct Case {
    uint32_t firstTick, step;
    int16_t nested;
  } cases[] = {
      {1000, 30000, KORVEX_E_BUSY},      // exactly 30 s is not stale yet
      {1000, 30001, KORVEX_OK},          // more than 30 s: taken over
      {0xFFFFF000u, 30001, KORVEX_OK},   // the difference is taken across the wrap
      {0, 40000, KORVEX_E_BUSY},         // a pump tick of 0 never counts as stale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first tick " << c.firstTick << ", step " << c.step);
    std::string nestedOut = dir.Str("nested.txt");
    fs::remove(nestedOut);
    int16_t nested = 1;
    std::vector<int> percentages;
    user::HWND wnd = user::CreateWindowHandle([&](user::HWND, user::UINT msg, user::WPARAM, user::LPARAM lp) {
      if (msg != user::WM_COMMAND) return user::LRESULT{0};
      percentages.push_back(*reinterpret_cast<uint16_t*>(lp));
      if (nested != 1) return user::LRESULT{0};
      uint32_t tick = c.firstTick;
      user::TickSource real = user::SetTickSource([&tick, &c] {
        uint32_t now = tick;
        tick += c.step;
        return now;
      });
      nested = UNZIPFILE(zip.c_str(), nestedOut.c_str(), smallOffset, 0, 0);
      user::SetTickSource(real);
      return user::LRESULT{0};
    });
    std::string out = dir.Str("big.bin");
    EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), bigOffset, wnd, 5), KORVEX_OK);
    EXPECT_TRUE(ReadBytes(out) == big);
    ASSERT_FALSE(percentages.empty());
    EXPECT_EQ(percentages.back(), 100);  // the outer progress still reaches its own window
    EXPECT_EQ(nested, c.nested);
    EXPECT_EQ(fs::exists(nestedOut), c.nested == KORVEX_OK);
    if (c.nested == KORVEX_OK) {
      EXPECT_EQ(Bytes(ReadBytes(nestedOut)), "small");
    }
    user::DestroyWindow(wnd);
  }
  // Whatever happened, the library is free again afterwards.
  EXPECT_EQ(UNZIPFILE(zip.c_str(), dir.Str("after.txt").c_str(), smallOffset, 0, 0), KORVEX_OK);
}

// Under FILEUNZIP the Escape key held down cancels the entry; nothing of it is left.
TEST_F(Extraction, EscapeKeyCancelsFileUnzip) {
  std::string zip = dir.Str("k.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", "first"}, {"big.bin", Bytes(SampleBytes(300000, 5))}}), 0);
  user::SetKeyStateHook([](int key) -> int16_t { return key == user::VK_ESCAPE ? int16_t(0x8000) : 0; });
  TempDir out;
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), out.Str().c_str(), nullptr, nullptr), KORVEX_E_CANCELLED);
  EXPECT_TRUE(fs::exists(out.Path() / "a.txt"));
  EXPECT_FALSE(fs::exists(out.Path() / "big.bin"));
}

// Damaged archives give their codes and never leave an output file.
TEST_F(Extraction, DamagedArchives) {
  std::string zip = dir.Str("d.zip");
  std::vector<uint8_t> data = SampleBytes(200000, 6);
  ASSERT_EQ(MakeZipWithPython(zip, {{"d.bin", Bytes(data)}}), 0);
  std::vector<uint8_t> good = ReadBytes(zip);
  std::string out = dir.Str("d.bin");

  for (size_t at : {size_t{60}, good.size() / 3, good.size() / 2}) {
    std::vector<uint8_t> flipped = good;
    flipped[at] ^= 0x10;
    WriteBytes(dir.Path() / "flipped.zip", flipped);
    int16_t r = UNZIPFILE(dir.Str("flipped.zip").c_str(), out.c_str(), 0, 0, 0);
    EXPECT_TRUE(r == KORVEX_E_CRC || r == KORVEX_E_BAD_DATA || r == KORVEX_E_BAD_BLOCK_HEADER) << at << ": " << r;
    EXPECT_FALSE(fs::exists(out)) << at;
  }

  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10));
  WriteBytes(dir.Path() / "cut.zip", truncated);
  EXPECT_EQ(UNZIPFILE(dir.Str("cut.zip").c_str(), out.c_str(), 0, 0, 0), KORVEX_E_READ);
  EXPECT_FALSE(fs::exists(out));
  ZipEntryRec rec{};
  EXPECT_EQ(GETFIRSTINZIP(dir.Str("cut.zip").c_str(), 0, 0, &rec), KORVEX_E_READ);  // no end record
  TempDir target;
  EXPECT_EQ(UNZIP("*.*", dir.Str("cut.zip").c_str(), target.Str().c_str(), nullptr, nullptr), 0);
  EXPECT_TRUE(fs::is_empty(target.Path()));

  std::string empty = dir.Str("empty.zip");
  ASSERT_EQ(RunPython("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()\n", {empty}), 0);
  EXPECT_EQ(GETFIRSTINZIP(empty.c_str(), 0, 0, &rec), KORVEX_E_BAD_DATA);
  EXPECT_EQ(UNZIP("*.*", empty.c_str(), target.Str().c_str(), nullptr, nullptr), KORVEX_E_NOT_ZIP);
  EXPECT_EQ(UNZIP("*.*", "", target.Str().c_str(), nullptr, nullptr), KORVEX_E_NO_NAME);

  EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), 5, 0, 0), KORVEX_E_BAD_DATA);  // no local header there
  EXPECT_EQ(UNZIPFILE(zip.c_str(), "", 0, 0, 0), KORVEX_E_CREATE);
  EXPECT_EQ(UNZIPFILE(zip.c_str(), dir.Str().c_str(), 0, 0, 0), KORVEX_E_CREATE);  // a folder of that name
  EXPECT_EQ(UNZIPFILE(zip.c_str(), dir.Str("no/such/folder/").c_str(), 0, 0, 0), 0);
  EXPECT_TRUE(fs::is_directory(dir.Path() / "no/such/folder"));
}

// A dynamic block whose code-length repeat (code 17) runs past the declared lengths: UNZIPFILE
// gives 1; FILEUNZIP, whose positive results are counts, gives -4 for it. No file is left.
TEST_F(Extraction, InvalidDynamicBlockHeader) {
  std::vector<uint8_t> stream;
  uint32_t acc = 0;
  int n = 0;
  auto put = [&](uint32_t value, int bits) {
    acc |= value << n;
    n += bits;
    while (n >= 8) {
      stream.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      n -= 8;
    }
  };
  put(1, 1), put(2, 2), put(0, 5), put(0, 5), put(0, 4);  // final, dynamic, 257 + 1 + 4 codes
  put(0, 3), put(1, 3), put(1, 3), put(0, 3);             // lengths of 16, 17, 18, 0
  put(1, 1), put(127, 7), put(1, 1), put(108, 7);          // 18: 138 zeros, 18: 119 zeros
  put(0, 1), put(7, 3);                                   // 17: 10 zeros, past the 258
  put(0, 8);
  std::string zip = dir.Str("hdr.zip");
  ASSERT_EQ(MakeRawZip(zip, "bad.txt", 8, stream, 0, 10), 0);
  std::string out = dir.Str("bad.txt");
  EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), 0, 0, 0), KORVEX_E_BAD_BLOCK_HEADER);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), dir.Str().c_str(), nullptr, nullptr), KORVEX_E_BAD_DATA);
  EXPECT_FALSE(fs::exists(out));
}

// A streamed entry whose descriptor carries a CRC that does not match fails its check.
TEST_F(Extraction, DataDescriptorCrcIsChecked) {
  std::string zip = dir.Str("dd.zip");
  ASSERT_EQ(RunShell("printf 'streamed text, streamed text, streamed text' | zip -q - - | cat > " + Quote(zip)), 0);
  std::vector<uint8_t> bytes = ReadBytes(zip);
  std::string out = dir.Str("out.txt");
  ASSERT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), 0, 0, 0), 0);
  EXPECT_EQ(Bytes(ReadBytes(out)), "streamed text, streamed text, streamed text");
  // Find the descriptor ("PK" 07 08) and spoil its CRC.
  for (size_t i = 30; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 7 && bytes[i + 3] == 8) {
      bytes[i + 4] ^= 1;
      break;
    }
  }
  WriteBytes(dir.Path() / "bad.zip", bytes);
  std::string fresh = dir.Str("fresh.txt");
  EXPECT_EQ(UNZIPFILE(dir.Str("bad.zip").c_str(), fresh.c_str(), 0, 0, 0), KORVEX_E_CRC);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(Extraction, EncryptedCreatesNothing) {
  std::string crypt = TestdataZip("generated/iz-crypt.zip");
  if (crypt.empty()) GTEST_SKIP() << MissingTestdataZip("generated/iz-crypt.zip");
  std::string out = dir.Str("x");
  EXPECT_EQ(UNZIPFILE(crypt.c_str(), out.c_str(), HeaderOffset(crypt, "readme.txt"), 0, 0), KORVEX_E_ENCRYPTED);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(Extraction, UnsupportedMethodCreatesNothing) {
  std::string lzma = TestdataZip("generated/7z-lzma.zip");
  if (lzma.empty()) GTEST_SKIP() << MissingTestdataZip("generated/7z-lzma.zip");
  std::string out = dir.Str("x");
  ZipEntryRec rec{};
  ASSERT_EQ(GETFIRSTINZIP(lzma.c_str(), 0, 0, &rec), 0);
  while (rec.Method != 14 && GETNEXTINZIP(&rec) == 0) {}
  CLOSEZIPFILE(&rec);
  EXPECT_EQ(UNZIPFILE(lzma.c_str(), out.c_str(), rec.HeaderOffset, 0, 0), KORVEX_E_METHOD);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(Extraction, MasksRecursionAndFolders) {
  std::string zip = dir.Str("m.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"docs/", ""}, {"docs/a.txt", "A"}, {"v1.0/a.txt", "V"},
                                    {"top.doc", "T"}, {"docs/deep/b.TXT", "B"}}),
            0);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  {
    TempDir out;
    // The folder entry always matches; "*.TXT" compares what follows the first dot.
    EXPECT_EQ(UNZIP("*.txt", zip.c_str(), out.Str().c_str(), nullptr, nullptr), 3);
    EXPECT_TRUE(fs::exists(out.Path() / "docs/a.txt"));
    EXPECT_TRUE(fs::exists(out.Path() / "docs/deep/b.TXT"));
    EXPECT_FALSE(fs::exists(out.Path() / "v1.0/a.txt"));
    EXPECT_FALSE(fs::exists(out.Path() / "top.doc"));
  }
  {
    TempDir out;
    EXPECT_EQ(UNZIP("TOP.DOC", zip.c_str(), out.Str().c_str(), nullptr, nullptr), 2);
    EXPECT_TRUE(fs::exists(out.Path() / "top.doc"));
    EXPECT_FALSE(fs::exists(out.Path() / "docs/a.txt"));
  }
  {
    TempDir out;
    EXPECT_EQ(SETRECURSEDIRS(0), 1);
    EXPECT_EQ(UNZIP("*.doc", zip.c_str(), out.Str().c_str(), nullptr, nullptr), 2);  // docs/ counted
    EXPECT_EQ(UNZIP("docs/deep/b.txt", zip.c_str(), out.Str().c_str(), nullptr, nullptr), 2);
    SETRECURSEDIRS(1);
    auto tree = Tree(out.Path());
    EXPECT_EQ(tree.size(), 2u);
    EXPECT_EQ(Bytes(tree["top.doc"]), "T");
    EXPECT_EQ(Bytes(tree["b.TXT"]), "B");
  }
  {
    // An empty target folder means the current folder; a target without its closing '/' works.
    TempDir out;
    ASSERT_EQ(chdir(out.Str().c_str()), 0);
    EXPECT_EQ(UNZIP("", zip.c_str(), "", nullptr, nullptr), 5);
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(fs::exists(out.Path() / "v1.0/a.txt"));
  }
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

// UNZIPFILE into folders that do not exist yet makes them, and never changes the current folder.
TEST_F(Extraction, OutputIntoNewFoldersAndLongNames) {
  std::string longName = std::string(230, 'L') + ".txt";
  std::string zip = dir.Str("n.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"x.txt", "x"}, {"deep/" + longName, "long"}}), 0);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  std::string out = dir.Str("a/b/c/x.txt");
  EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), 0, 0, 0), 0);
  EXPECT_EQ(Bytes(ReadBytes(out)), "x");
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  // A name longer than the record's 200 characters is written under its whole name, and a
  // target folder that does not exist yet is made.
  TempDir target;
  std::string newTarget = target.Str("new/target");
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), newTarget.c_str(), nullptr, nullptr), 2);
  EXPECT_EQ(Bytes(ReadBytes(target.Path() / "new/target/deep" / longName)), "long");
}

}  // namespace
