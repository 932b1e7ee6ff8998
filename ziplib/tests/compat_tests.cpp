// Archives other programs write, which Info-ZIP unzip reads: bytes in front of the archive, data
// descriptors in their three forms, ZIP64 records, file times from extra fields, symbolic links.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "korvex.h"
#include "support.h"
#include "zip_builder.h"

using namespace korvex_test;

namespace {

ZipEntryLayout Entry(const std::string& name, std::vector<uint8_t> data, uint16_t method = 8) {
  ZipEntryLayout e;
  e.name = name;
  e.data = std::move(data);
  e.method = method;
  return e;
}

std::vector<ZipEntryLayout> SampleEntries() {
  return {Entry("docs/a.txt", SampleBytes(70000, 1)), Entry("b.bin", SampleBytes(3000, 2), 0),
          Entry("empty.txt", {}), Entry("docs/c.txt", SampleBytes(200, 3))};
}

// Our extraction and unzip's of the same archive; unzip's status is returned.
int ExtractBoth(const std::string& zip, const fs::path& ours, const fs::path& theirs, int32_t expected) {
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), ours.c_str(), nullptr, nullptr), expected) << zip;
  return RunShell("unzip -qq -o " + Quote(zip) + " -d " + Quote(theirs.string()) + " >/dev/null 2>&1");
}

class Compat : public testing::Test {
 protected:
  void SetUp() override { SETRECURSEDIRS(1); }
  std::string Write(const std::string& file, const ZipLayout& layout) {
    std::string path = dir.Str(file);
    WriteBytes(path, BuildZip(layout));
    return path;
  }
  TempDir dir;
};

// A program with an archive appended, offsets not adjusted: unzip corrects them (with a warning,
// status 1) and so do we, for the walk and for extraction.
TEST_F(Compat, BytesInFrontOfTheArchive) {
  ZipLayout layout;
  layout.prefix = SampleBytes(5000, 9);
  layout.entries = SampleEntries();
  std::string zip = Write("prefixed.zip", layout);
  ZipEntryRec rec{};
  ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
  EXPECT_EQ(rec.HeaderOffset, 5000);  // the corrected file position of the first local header
  CLOSEZIPFILE(&rec);
  EXPECT_EQ(GETZIPINFO(zip.c_str(), 0, 0, nullptr), 4);
  TempDir ours, theirs;
  EXPECT_EQ(ExtractBoth(zip, ours.Path(), theirs.Path(), 4), 1);
  EXPECT_EQ(Tree(ours.Path()).size(), 5u);
  EXPECT_TRUE(Tree(ours.Path()) == Tree(theirs.Path()));
}

// Streamed entries: descriptors with and without their signature and with ZIP64 sizes, deflated
// (as office suites and Java write them) and stored (the directory gives the stored size).
TEST_F(Compat, DataDescriptorsInEveryForm) {
  for (Descriptor d : {Descriptor::Signed, Descriptor::Bare, Descriptor::Zip64}) {
    ZipLayout layout;
    layout.entries = {Entry("mimetype", {'o', 'd', 't'}, 0)};
    for (ZipEntryLayout e : SampleEntries()) {
      e.descriptor = d;
      layout.entries.push_back(e);
    }
    std::string zip = Write("streamed.zip", layout);
    TempDir ours, theirs;
    EXPECT_EQ(ExtractBoth(zip, ours.Path(), theirs.Path(), 5), 0) << static_cast<int>(d);
    EXPECT_TRUE(Tree(ours.Path()) == Tree(theirs.Path())) << static_cast<int>(d);
    EXPECT_EQ(Tree(ours.Path()).size(), 6u);
  }
}

// ZIP64: end record and locator with placeholders in the classic record, sizes and offsets in
// the entries' extra fields.
TEST_F(Compat, Zip64RecordsAreReadInFull) {
  ZipLayout layout;
  layout.zip64End = true;
  layout.entries = SampleEntries();
  for (ZipEntryLayout& e : layout.entries) e.zip64 = true;
  std::string zip = Write("zip64.zip", layout);
  ZipEntryRec rec{};
  ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
  EXPECT_EQ(rec.Size, 70000);
  EXPECT_EQ(rec.HeaderOffset, 0);
  ASSERT_EQ(GETNEXTINZIP(&rec), 0);
  EXPECT_EQ(rec.Size, 3000);
  EXPECT_EQ(rec.CompressedSize, 3000);
  EXPECT_GT(rec.HeaderOffset, 0);
  CLOSEZIPFILE(&rec);
  TempDir ours, theirs;
  EXPECT_EQ(ExtractBoth(zip, ours.Path(), theirs.Path(), 4), 0);
  EXPECT_TRUE(Tree(ours.Path()) == Tree(theirs.Path()));
  EXPECT_EQ(GETZIPARCHIVESIZE(zip.c_str()), 70000 + 3000 + 0 + 200);

  // What Info-ZIP zip writes when it must use ZIP64 (-fz).
  TempDir src;
  WriteBytes(src.Path() / "f.txt", SampleBytes(50000, 5));
  std::string forced = dir.Str("forced.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -fz " + Quote(forced) + " f.txt"), 0);
  TempDir out;
  EXPECT_EQ(UNZIP("*.*", forced.c_str(), out.Str().c_str(), nullptr, nullptr), 1);
  EXPECT_TRUE(ReadBytes(out.Path() / "f.txt") == ReadBytes(src.Path() / "f.txt"));
}

// Extracted files carry the extended timestamp's time (UTC, as unzip sets it), else Info-ZIP's
// Unix field's, else the DOS time; unzip gives the same times.
TEST_F(Compat, FileTimesFromExtraFields) {
  const uint32_t ut = 1600000000, ux = 1500000000;
  ZipLayout layout;
  layout.entries = {Entry("ut.txt", SampleBytes(100, 1)), Entry("ux.txt", SampleBytes(100, 2), 0),
                  Entry("both.txt", SampleBytes(100, 3)), Entry("dos.txt", SampleBytes(100, 4))};
  layout.entries[0].localExtra = TimestampExtra(ut, true);
  layout.entries[0].centralExtra = TimestampExtra(ut, false);
  layout.entries[1].localExtra = UnixExtra(ux, ux);
  layout.entries[1].centralExtra = UnixExtra(ux, ux);
  layout.entries[2].localExtra = UnixExtra(ux, ux);
  for (auto extra : {TimestampExtra(ut, true), UnixExtra(ux, ux)})
    layout.entries[2].localExtra.insert(layout.entries[2].localExtra.end(), extra.begin(), extra.end());
  std::string zip = Write("times.zip", layout);
  TempDir ours, theirs;
  EXPECT_EQ(ExtractBoth(zip, ours.Path(), theirs.Path(), 4), 0);
  auto mtime = [](const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return static_cast<int64_t>(st.st_mtime);
  };
  EXPECT_EQ(mtime(ours.Path() / "ut.txt"), ut);
  EXPECT_EQ(mtime(ours.Path() / "ux.txt"), ux);
  EXPECT_EQ(mtime(ours.Path() / "both.txt"), ut);
  for (const char* name : {"ut.txt", "ux.txt", "both.txt", "dos.txt"})
    EXPECT_EQ(mtime(ours.Path() / name), mtime(theirs.Path() / name)) << name;
}

// A symbolic link entry is written as a regular file that holds the link's target.
TEST_F(Compat, SymlinkEntriesBecomeRegularFiles) {
  ZipLayout layout;
  ZipEntryLayout link = Entry("link", {'/', 'e', 't', 'c', '/', 'p', 'a', 's', 's', 'w', 'd'}, 0);
  link.host = 3;
  link.externalAttributes = 0120777u << 16;
  layout.entries = {link};
  std::string zip = Write("link.zip", layout);
  TempDir out;
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), out.Str().c_str(), nullptr, nullptr), 1);
  EXPECT_FALSE(fs::is_symlink(out.Path() / "link"));
  auto bytes = ReadBytes(out.Path() / "link");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/etc/passwd");
}

}  // namespace
