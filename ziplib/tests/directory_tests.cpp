// The exported constants and setters, archive recognition and the directory walk.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

// One directory entry as both readers see it. Equality covers all six fields, so a wrong offset or
// time fails a comparison just as a wrong name does.
struct Listed {
  std::string name;
  int32_t size, compressed, offset;
  uint16_t method;
  uint32_t dateTime;
  bool operator==(const Listed&) const = default;
};

// Gathers entries until the cursor returns a nonzero code, which has to be KORVEX_E_NO_MORE; a
// walk that breaks off on damage therefore fails the calling test.
std::vector<Listed> Walk(const std::string& zip, int32_t offset = 0, int32_t endPos = 0, uint16_t* bufferSize = nullptr) {
  std::vector<Listed> out;
  ZipEntryRec rec{};
  int16_t r = GETFIRSTINZIP(zip.c_str(), offset, endPos, &rec);
  if (bufferSize) *bufferSize = rec.BufferSize;
  for (; r == 0; r = GETNEXTINZIP(&rec)) {
    out.push_back({rec.FileName, rec.Size, rec.CompressedSize, rec.HeaderOffset, rec.Method, rec.FileDateTime});
  }
  EXPECT_EQ(r, KORVEX_E_NO_MORE);
  // CLOSEZIPFILE is not called here: reaching the end, or failing on the first entry, must itself
  // leave no buffer behind.
  EXPECT_EQ(rec.Buffer, 0u);
  return out;
}

// What Python's zipfile reads from the same directory, one line per entry.
std::vector<Listed> PythonListing(const std::string& zip) {
  TempDir dir;
  std::string listing = dir.Str("list.txt");
  // The script packs each date into the DOS form that FileDateTime holds, with the year counted
  // from 1980 and the seconds halved, so both listings can be compared as plain numbers.
  EXPECT_EQ(RunPython("import sys, zipfile\n"
                      "with open(sys.argv[2], 'w') as out:\n"
                      "    for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                      "        d, t = i.date_time[:3], i.date_time[3:]\n"
                      "        dos = ((d[0]-1980) << 25) | (d[1] << 21) | (d[2] << 16) | (t[0] << 11) | (t[1] << 5) | (t[2] // 2)\n"
                      "        out.write('%s\\t%d\\t%d\\t%d\\t%d\\t%d\\n' % (i.filename, i.file_size, i.compress_size, i.header_offset, i.compress_type, dos))\n",
                      {zip, listing}),
            0);
  std::vector<Listed> out;
  std::ifstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Listed l{};
    // The name is read up to the tab because it may contain spaces; the numbers after it can then
    // be split at white space.
    std::getline(fields, l.name, '\t');
    fields >> l.size >> l.compressed >> l.offset >> l.method >> l.dateTime;
    out.push_back(l);
  }
  return out;
}

TEST(Interface, ConstantsSettersAndRecordLayout) {
  EXPECT_EQ(GETUNZIPDLLVERSION(), 300);
  EXPECT_EQ(GETSUPPORTEDMETHODS(), 323);
  // The setter returns the value it replaces, so this holds only while the switch still has its
  // start value 1. The next call gets the 0 back and restores 1 for later tests.
  EXPECT_EQ(SETRECURSEDIRS(0), 1);  // first call after loading
  EXPECT_EQ(SETRECURSEDIRS(1), 0);
  // The unary plus turns each captureless lambda into a plain function pointer, the form the
  // setters take.
  auto proc = +[](int32_t, int32_t) {};
  auto func = +[](const char*, ZipEntryRec*, int32_t, int32_t) {};
  auto question = +[](const char*, ZipEntryRec*) -> uint8_t { return 0; };
  EXPECT_EQ(SETZIPREPORT(proc), 0);
  EXPECT_EQ(SET_ZIPREPORT(nullptr), -1);
  EXPECT_EQ(SETZIPREPORTFUNC(func), 0);
  EXPECT_EQ(SETZIPREPORTFUNC(nullptr), -1);
  EXPECT_EQ(SETZIPQUESTIONFUNC(question), 0);
  EXPECT_EQ(SETZIPQUESTIONFUNC(nullptr), -1);
  EXPECT_EQ(WEP(0), 1);
  ZipEntryRec rec{};
  EXPECT_EQ(CLOSEZIPFILE(&rec), 0);  // harmless on a closed cursor
  EXPECT_EQ(GETNEXTINZIP(&rec), KORVEX_E_NO_MORE);
}

// Files that are no usable archive, each with the code GETFIRSTINZIP must give.
TEST(Directory, FirstEntryCodesForDamagedFiles) {
  TempDir dir;
  // An end record without a comment is 22 bytes long. With zeros behind the signature it declares
  // no entries and a directory at offset 0.
  std::vector<uint8_t> endOnly = {'P', 'K', 5, 6};
  endOnly.resize(22, 0);
  std::vector<uint8_t> pastItself(100, 'x');
  std::vector<uint8_t> record = endOnly;
  // The directory offset is little-endian from byte 16 on, so 00 50 00 00 reads as 0x5000. The
  // whole file has only 122 bytes.
  record[16] = 0x00, record[17] = 0x50;  // directory "starts" at 20480, after the record
  pastItself.insert(pastItself.end(), record.begin(), record.end());
  std::vector<uint8_t> garbageDir(100, 'x');
  garbageDir.insert(garbageDir.end(), endOnly.begin(), endOnly.end());  // directory at 0: junk
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int16_t code;
  } cases[] = {
      {"empty.zip", {}, KORVEX_E_READ},
      {"short.zip", std::vector<uint8_t>(21, 0), KORVEX_E_READ},
      {"endonly.zip", endOnly, KORVEX_E_BAD_DATA},
      {"text.zip", SampleBytes(10000, 1), KORVEX_E_READ},
      {"pastitself.zip", pastItself, KORVEX_E_BAD_DATA},
      {"garbage.zip", garbageDir, KORVEX_E_FIRST_ENTRY},
  };
  // short.zip is one byte shorter than the smallest end record. In endonly.zip offset 0 is the end
  // record itself, while in garbage.zip it is junk in front of the record, hence the different
  // codes. After each failure Buffer must be 0, so the caller has nothing to close.
  for (const Case& c : cases) {
    WriteBytes(dir.Path() / c.name, c.bytes);
    ZipEntryRec rec{};
    rec.Buffer = 0;
    EXPECT_EQ(GETFIRSTINZIP(dir.Str(c.name).c_str(), 0, 0, &rec), c.code) << c.name;
    EXPECT_EQ(rec.Buffer, 0u) << c.name;
  }
  ZipEntryRec rec{};
  EXPECT_EQ(GETFIRSTINZIP(dir.Str("missing.zip").c_str(), 0, 0, &rec), KORVEX_E_READ);
  EXPECT_EQ(GETFIRSTINZIP(dir.Str().c_str(), 0, 0, &rec), KORVEX_E_READ);
}

TEST(Directory, EndRecordBehindLongCommentAndNearestSignatureWins) {
  std::string comment = TestdataZip("generated/iz-comment.zip");
  if (comment.empty()) GTEST_SKIP() << MissingTestdataZip("generated/iz-comment.zip");
  EXPECT_EQ(Walk(comment).size(), 6u);

  // A comment that ends with a second end record, pointing at a directory behind itself: that
  // later record is the one taken, so the walk fails although the real record is intact.
  TempDir dir;
  std::string zip = dir.Str("two.zip");
  // The last 22 bytes of the comment form a complete end record: signature, 12 zero bytes,
  // directory offset 0x00FFFFFF (16777215, far past this small file) and a zero comment length.
  // They also end the file, so a search from the back meets them first.
  ASSERT_EQ(RunPython("import sys, zipfile\n"
                      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                      "    z.writestr('a.txt', 'hello')\n"
                      "    z.comment = b'x' * 6000 + b'PK\\x05\\x06' + b'\\0' * 12 + b'\\xff\\xff\\xff\\x00' + b'\\0\\0'\n",
                      {zip}),
            0);
  ZipEntryRec rec{};
  EXPECT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), KORVEX_E_BAD_DATA);
}

TEST(Directory, NamesSeparatorsAndLongNames) {
  TempDir dir;
  std::string zip = dir.Str("names.zip");
  std::string longName = "d/" + std::string(248, 'n');
  ASSERT_EQ(MakeZipWithPython(zip, {{"docs/a.txt", "A"}, {"DOCS\\B.TXT", "B"}, {longName, "C"}}), 0);
  std::vector<Listed> entries = Walk(zip);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "docs/a.txt");
  // Backslashes come back as '/', while the case of the name is kept.
  EXPECT_EQ(entries[1].name, "DOCS/B.TXT");
  // The name has 2 + 248 = 250 characters, and the record keeps the first 200.
  EXPECT_EQ(entries[2].name, longName.substr(0, 200));
  // This is 2001-02-03 04:05:06 in DOS form: year 2001 - 1980 = 21, and 6 seconds stored as 3
  // two-second units.
  EXPECT_EQ(entries[2].dateTime, (21u << 25 | 2u << 21 | 3u << 16 | 4u << 11 | 5u << 5 | 3u));
}

// Tens of thousands of entries: the directory is read through the 64000-byte window, with
// entries straddling every refill, and must list exactly what Python's zipfile lists.
TEST(Directory, StreamingModeListsWhatWholeModeLists) {
  TempDir dir;
  std::string zip = dir.Str("many.zip");
  // Name lengths cycle through 37 values, so directory records vary from 57 to 93 bytes and meet
  // the window's edge at different places. At 57 bytes or more each, 20000 records exceed a
  // million bytes and need many refills. Every third entry is deflated, the others stored.
  ASSERT_EQ(RunPython("import sys, zipfile\n"
                      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                      "    for i in range(20000):\n"
                      "        info = zipfile.ZipInfo('f%05d/%s.txt' % (i, 'x' * (i % 37)), (2001, 2, 3, 4, 5, 6))\n"
                      "        z.writestr(info, b'%d' % i, zipfile.ZIP_STORED if i % 3 else zipfile.ZIP_DEFLATED)\n",
                      {zip}),
            0);
  uint16_t bufferSize = 0;
  std::vector<Listed> streamed = Walk(zip, 0, 0, &bufferSize);
  EXPECT_EQ(bufferSize, 64000);
  std::vector<Listed> expected = PythonListing(zip);
  ASSERT_EQ(expected.size(), 20000u);
  EXPECT_TRUE(streamed == expected);

  std::string small = dir.Str("small.zip");
  ASSERT_EQ(MakeZipWithPython(small, {{"a", "1"}, {"b/c", "2"}}), 0);
  std::vector<Listed> whole = Walk(small, 0, 0, &bufferSize);
  // A directory this small needs less than the full window, so this covers the case where it is
  // held whole.
  EXPECT_LT(bufferSize, 64000);
  EXPECT_TRUE(whole == PythonListing(small));
  EXPECT_EQ(GETZIPINFO(zip.c_str(), 0, 0, nullptr), 20000);

  // The same directory embedded behind 70000 bytes, as in a self-extracting file.
  std::vector<uint8_t> joined(70000, 'S');
  std::vector<uint8_t> bytes = ReadBytes(zip);
  joined.insert(joined.end(), bytes.begin(), bytes.end());
  WriteBytes(dir.Path() / "joined.bin", joined);
  // Equality with the listing of the bare archive means that HeaderOffset counts from the given
  // Offset, not from the start of the file: the first entry still reports 0, not 70000.
  EXPECT_TRUE(Walk(dir.Str("joined.bin"), 70000, static_cast<int32_t>(joined.size())) == expected);
}

TEST(Directory, IsZipRecognition) {
  TempDir dir;
  std::string zip = dir.Str("a.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", "hello"}}), 0);
  std::vector<uint8_t> bytes = ReadBytes(zip);
  // The same valid bytes go under several names, so a differing answer can come only from the
  // name.
  WriteBytes(dir.Path() / "setup.exe", bytes);
  WriteBytes(dir.Path() / "SETUP.EXE", bytes);
  WriteBytes(dir.Path() / "nodot", bytes);
  fs::create_directory(dir.Path() / "folder.zip");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  EXPECT_TRUE(ISZIP(zip.c_str(), 0));
  // The file is a good archive, yet a second argument of 1 makes the answer false.
  EXPECT_FALSE(ISZIP(zip.c_str(), 1));
  EXPECT_FALSE(ISZIP(dir.Str("setup.exe").c_str(), 0));
  EXPECT_TRUE(ISZIP(dir.Str("SETUP.EXE").c_str(), 0));
  // A dot in the temporary folder's own path would mean the full name is no longer without one, so
  // the check is skipped then.
  if (dir.Str().find('.') == std::string::npos) {
    EXPECT_FALSE(ISZIP(dir.Str("nodot").c_str(), 0));
  }
  // A folder is refused despite its archive-like name, with or without a closing slash.
  EXPECT_FALSE(ISZIP(dir.Str("folder.zip").c_str(), 0));
  EXPECT_FALSE(ISZIP((dir.Str("folder.zip") + "/").c_str(), 0));
  EXPECT_FALSE(ISZIP(dir.Str("missing.zip").c_str(), 0));
  EXPECT_FALSE(ISZIP("", 0));
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  // None of the calls, those on folders included, may move the process's current folder.
  EXPECT_STREQ(before, after);
}

TEST(Directory, EmbeddedArchiveOffsetsAndSizes) {
  TempDir dir;
  std::string zip = dir.Str("a.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", std::string(1000, 'a')}, {"b.txt", std::string(234, 'b')}}), 0);
  std::vector<uint8_t> bytes = ReadBytes(zip);
  std::vector<uint8_t> embedded(1000, 'S');
  embedded.insert(embedded.end(), bytes.begin(), bytes.end());
  // Taken before the 500 trailing bytes are added, so it marks the end of the archive and not of
  // the file. The archive occupies the range from 1000 up to this position.
  int32_t end = static_cast<int32_t>(embedded.size());
  embedded.resize(embedded.size() + 500, 'T');
  std::string joined = dir.Str("joined.bin");
  WriteBytes(joined, embedded);

  EXPECT_EQ(GETZIPINFO(joined.c_str(), 1000, end, nullptr), 2);
  // Without EndPos the stored directory offset is taken as it is, which misses the directory.
  EXPECT_EQ(GETZIPINFO(joined.c_str(), 1000, 0, nullptr), 0);
  // Without an Offset the archive is found behind the bytes in front of it, through its directory.
  EXPECT_EQ(GETZIPINFO(joined.c_str(), 0, 0, nullptr), 2);
  // An empty name gives -1, which sets it apart from the 0 for a directory that was not found.
  EXPECT_EQ(GETZIPINFO("", 0, 0, nullptr), -1);

  // Static, so the captureless lambda below can reach it and still convert to a function pointer;
  // cleared because it would outlive a repeated run of the test.
  static std::vector<std::string> seen;
  seen.clear();
  EXPECT_EQ(GETZIPINFO(zip.c_str(), 0, 0, [](const char* name, ZipEntryRec* rec, int32_t t, int32_t w) {
              EXPECT_STREQ(name, rec->FileName);
              // A listing has no progress to tell, so both numbers are 0 for each entry.
              EXPECT_EQ(t, 0);
              EXPECT_EQ(w, 0);
              seen.push_back(name);
            }),
            2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.txt", "b.txt"}));

  // The sum of the uncompressed sizes, 1000 + 234. A file that is no archive counts with its own
  // length instead, 777 below.
  EXPECT_EQ(GETZIPARCHIVESIZE(zip.c_str()), 1234);
  WriteBytes(dir.Path() / "notes.txt", SampleBytes(777, 2));
  EXPECT_EQ(GETZIPARCHIVESIZE(dir.Str("notes.txt").c_str()), 777);
  EXPECT_EQ(GETZIPARCHIVESIZE(""), 0);
  EXPECT_EQ(GETZIPARCHIVESIZE(dir.Str("missing.txt").c_str()), 0);
  fs::create_directory(dir.Path() / "folder.d");
  EXPECT_EQ(GETZIPARCHIVESIZE(dir.Str("folder.d").c_str()), 0);  // a folder is no file to size
}

}  // namespace
