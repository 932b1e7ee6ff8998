// Crafted archives: names the system would read otherwise than stored, entries that share their
// bytes, and data that inflates past the size the archive gives. Nothing of them is written.
#include <gtest/gtest.h>

#include "korvex.h"
#include "support.h"
#include "zip_builder.h"

using namespace korvex_test;

namespace {

std::vector<uint8_t> Data(const std::string& text) { return {text.begin(), text.end()}; }

ZipEntryLayout Entry(const std::string& name, std::vector<uint8_t> data, uint16_t method = 8) {
  ZipEntryLayout e;
  e.name = name;
  e.data = std::move(data);
  e.method = method;
  return e;
}

// Every file below `root`, with "outside" files the test must never see written.
size_t FileCount(const fs::path& root) { return Tree(root).size(); }

class Hostile : public testing::Test {
 protected:
  void SetUp() override {
    // target two levels down, so that two ".." would land in the box itself
    target = box.Path() / "a/b/target";
    fs::create_directories(target);
    SETRECURSEDIRS(1);
    SETZIPQUESTIONFUNC(nullptr);
  }
  std::string Write(const std::string& file, const ZipLayout& layout) {
    std::string path = box.Str(file);
    WriteBytes(path, BuildZip(layout));
    return path;
  }
  TempDir box;
  fs::path target;
};

// "..\0x" is not ".." as a string, but the system stops reading at the NUL: such a name is
// refused wherever it comes from, and the record shows the NUL as \0 instead of cutting the name.
TEST_F(Hostile, NamesWithNulAreRefusedNeverCut) {
  const std::string evil("..\0x/..\0y/evil.txt", 18);
  ZipLayout layout;
  layout.entries = {Entry(evil, Data("escaped")), Entry("ok.txt", Data("fine")),
                  Entry(std::string("dir\0/", 5), {}, 0), Entry(std::string("name\0.txt", 9), Data("cut"))};
  std::string zip = Write("nul.zip", layout);

  ZipEntryRec rec{};
  std::vector<std::string> names;
  for (int16_t r = GETFIRSTINZIP(zip.c_str(), 0, 0, &rec); r == 0; r = GETNEXTINZIP(&rec)) names.push_back(rec.FileName);
  EXPECT_EQ(names, (std::vector<std::string>{"..\\0x/..\\0y/evil.txt", "ok.txt", "dir\\0/", "name\\0.txt"}));

  EXPECT_EQ(UNZIP("*.*", zip.c_str(), target.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(Tree(box.Path()).count("a/b/target/ok.txt"), 1u);
  EXPECT_EQ(FileCount(box.Path()), 5u);  // nul.zip, a/, a/b/, target/ and ok.txt

  // The same archive inside a self-extracting file.
  std::string stub = box.Str("stub.bin"), self = box.Str("self.bin");
  WriteBytes(stub, SampleBytes(3000, 1));
  ASSERT_GT(MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), self.c_str(), nullptr), 0);
  fs::path second = box.Path() / "a/b/second";
  fs::create_directories(second);
  EXPECT_EQ(UNZIPSELF(self.c_str(), second.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(FileCount(second), 1u);
  EXPECT_FALSE(fs::exists(box.Path() / "a/evil.txt"));
  EXPECT_FALSE(fs::exists(box.Path() / "evil.txt"));
}

// A host that builds an output path from the record gets a name of plain characters.
TEST_F(Hostile, RecordNamesOfNulEntriesStayHarmlessForHosts) {
  ZipLayout layout;
  layout.entries = {Entry(std::string("..\0/up.txt", 10), Data("up"))};
  std::string zip = Write("nul1.zip", layout);
  ZipEntryRec rec{};
  ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
  CLOSEZIPFILE(&rec);
  std::string out = (target / rec.FileName).string();
  EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), rec.HeaderOffset, 0, 0), 0);
  EXPECT_TRUE(fs::exists(target / "..\\0/up.txt"));
  EXPECT_FALSE(fs::exists(target.parent_path() / "up.txt"));
}

// Entries sharing bytes: a second central entry at the first one's local header, and a stored
// entry whose data holds a whole second entry. Refused before anything is written, as unzip
// refuses them ("overlapped components").
TEST_F(Hostile, OverlappingEntriesAreRefusedBeforeWriting) {
  std::vector<uint8_t> zeros(200000, 0);
  ZipLayout shared;
  shared.entries = {Entry("first.bin", zeros)};
  for (int i = 0; i < 5; ++i) {
    ZipEntryLayout alias = Entry("first.bin", zeros);
    alias.name = "copy" + std::to_string(i) + ".bin";
    alias.sharesHeaderAt = 0;
    shared.entries.push_back(alias);
  }
  // The alias names differ from the local header's name, which changes nothing here.
  ZipEntryLayout inner = Entry("inner.bin", zeros);
  std::vector<uint8_t> innerRecord = LocalRecord(inner);
  ZipLayout quoted;
  quoted.entries = {Entry("outer.bin", innerRecord, 0), inner};
  quoted.entries[1].sharesHeaderAt = 30 + std::string("outer.bin").size();
  // Data running into the central directory.
  ZipLayout intoDirectory;
  intoDirectory.entries = {Entry("a.txt", Data("aaaa"), 0)};
  std::vector<uint8_t> bytes = BuildZip(intoDirectory);
  bytes[18] = 40;  // compressed size 40: past the data, into the directory
  std::string third = box.Str("into.zip");
  WriteBytes(third, bytes);

  for (const std::string& zip : {Write("shared.zip", shared), Write("quoted.zip", quoted), third}) {
    EXPECT_EQ(UNZIP("*.*", zip.c_str(), target.c_str(), nullptr, nullptr), KORVEX_E_BAD_DATA) << zip;
    EXPECT_TRUE(fs::is_empty(target)) << zip;
    int unzip = RunShell("unzip -qq -t " + Quote(zip) + " >/dev/null 2>&1");
    EXPECT_NE(unzip, 0) << zip;
  }
  // The quoted entry on its own is a good archive of two files.
  ZipLayout apart;
  apart.entries = {Entry("outer.bin", innerRecord, 0), inner};
  EXPECT_EQ(UNZIP("*.*", Write("apart.zip", apart).c_str(), target.c_str(), nullptr, nullptr), 2);
}

// An entry stops where its declared size ends: more data is damage, and the file is not kept,
// whether the size is in the local header, in the directory only (data descriptor) or in ZIP64.
TEST_F(Hostile, DeclaredSizeIsEnforced) {
  std::vector<uint8_t> zeros(3 << 20, 0);
  struct Case {
    const char* what;
    Descriptor descriptor;
    bool zip64;
  };
  for (const Case& c : {Case{"local header", Descriptor::None, false}, Case{"directory", Descriptor::Signed, false},
                        Case{"zip64", Descriptor::None, true}}) {
    ZipLayout layout;
    ZipEntryLayout bomb = Entry("bomb.bin", zeros);
    bomb.declaredSize = 10;
    bomb.descriptor = c.descriptor;
    bomb.zip64 = c.zip64;
    layout.entries = {bomb};
    std::string zip = Write("bomb.zip", layout);
    ZipEntryLayout stored = Entry("stored.bin", Data(std::string(5000, 's')), 0);
    stored.declaredSize = 100;
    ZipLayout storedSpec;
    storedSpec.entries = {stored};
    std::string storedZip = Write("stored.zip", storedSpec);

    ZipEntryRec rec{};
    ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0) << c.what;
    EXPECT_EQ(rec.Size, 10) << c.what;
    CLOSEZIPFILE(&rec);
    EXPECT_EQ(UNZIP("*.*", zip.c_str(), target.c_str(), nullptr, nullptr), KORVEX_E_BAD_DATA) << c.what;
    EXPECT_EQ(UNZIP("*.*", storedZip.c_str(), target.c_str(), nullptr, nullptr), KORVEX_E_BAD_DATA) << c.what;
    EXPECT_TRUE(fs::is_empty(target)) << c.what;
    // A host walking the directory itself is held to the record it handed over.
    ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
    CLOSEZIPFILE(&rec);
    SETZIPREC(&rec);
    std::string out = (target / "host.bin").string();
    EXPECT_EQ(UNZIPFILE(zip.c_str(), out.c_str(), rec.HeaderOffset, 0, 0), KORVEX_E_BAD_DATA) << c.what;
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
