// Self-extracting files: layout and sizes, recognition, copying the archive back out, and
// extracting straight from the combined file.
#include <gtest/gtest.h>

#include <cstring>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

// Builds a self-extracting file from a stub and a small archive, then reads it back through the
// library. The fixture writes both inputs anew for each test but leaves the combined file to the
// test, which has to call MAKEZIPSELFEXTRACTARCHIVE before using it. One test covers the byte
// layout, the trailer, copying the archive out and the error codes; the other extracts from the
// combined file and compares with a plain UNZIP.
class SelfExtract : public testing::Test {
 protected:
  void SetUp() override {
    stub = dir.Str("stub.bin");
    zip = dir.Str("a.zip");
    self = dir.Str("self.bin");
    WriteBytes(stub, SampleBytes(10000, 9));
    // Three entries, of which the folder holds no data, so the unpacked size is 2500 + 2 = 2502. A
    // failed ASSERT here keeps the test body from running.
    ASSERT_EQ(MakeZipWithPython(zip, {{"docs/", ""}, {"docs/a.txt", std::string(2500, 'a')}, {"b.bin", "bb"}}), 0);
  }
  TempDir dir;
  std::string stub, zip, self;
};

TEST_F(SelfExtract, BuildRecogniseAndCopyOut) {
  uint8_t userData[KORVEX_USER_DATA_SIZE];
  // The values wrap at 256, for example 37 * 7 = 259 gives 3, so shifted or cut user data would
  // show up.
  for (size_t i = 0; i < sizeof userData; ++i) userData[i] = static_cast<uint8_t>(i * 7);
  int64_t zipSize = static_cast<int64_t>(fs::file_size(zip));
  // The returned size counts the stub and the archive only; the file itself is 2 + 2 + 377 = 381
  // bytes longer.
  EXPECT_EQ(MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), self.c_str(), userData), 10000 + zipSize);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(self)), 10000 + 2 + zipSize + 2 + 377);
  std::vector<uint8_t> bytes = ReadBytes(self);
  EXPECT_EQ(bytes[10000], 0x01);
  EXPECT_EQ(bytes[10001], 0x04);

  SelfExtractTrailer t{};
  ASSERT_TRUE(ISZIPSELFEXTRACTFILE(self.c_str(), &t));
  // Copies of the packed fields: a reference to one would be misaligned.
  EXPECT_EQ(int32_t{t.ArchiveStart}, 10002);
  // The end is exclusive: it is the offset just past the archive's last byte.
  EXPECT_EQ(int32_t{t.ArchiveEnd}, 10002 + zipSize);
  EXPECT_EQ(int32_t{t.UnpackedSize}, 2502);
  EXPECT_EQ(std::memcmp(t.UserData, userData, sizeof userData), 0);
  const uint8_t signature[9] = {5, 2, 3, 3, 5, 5, 0, 0, 0};
  EXPECT_EQ(std::memcmp(t.Signature, signature, 9), 0);

  WriteBytes(dir.Path() / "short.bin", std::vector<uint8_t>(100, 5));
  for (const std::string& name : {zip, stub, dir.Str("short.bin"), dir.Str("missing.bin")}) {
    // Filled with a non-zero pattern first, to prove that a refusal clears the whole trailer, even
    // for a missing file or one of only 100 bytes.
    std::memset(&t, 0xAA, sizeof t);
    EXPECT_FALSE(ISZIPSELFEXTRACTFILE(name.c_str(), &t)) << name;
    std::vector<uint8_t> zeros(sizeof t, 0);
    EXPECT_EQ(std::memcmp(&t, zeros.data(), sizeof t), 0) << name;
  }

  // Copied out under the default name (extension replaced by .ZIP), byte for byte the archive.
  fs::create_directories(dir.Path() / "dir.x");
  // The dot in the folder name checks that only the file's own extension is replaced.
  std::string exe = dir.Str("dir.x/setup.exe");
  fs::copy_file(self, exe);
  EXPECT_EQ(EXTRACTZIPFILEFROMSELF(exe.c_str(), ""), zipSize);
  EXPECT_TRUE(ReadBytes(dir.Path() / "dir.x/setup.ZIP") == ReadBytes(zip));
  EXPECT_EQ(EXTRACTZIPFILEFROMSELF(exe.c_str(), ""), KORVEX_E_SFX_EXISTS);
  // A readable file without an embedded archive gives a different code from a missing one, and
  // neither leaves an output file.
  EXPECT_EQ(EXTRACTZIPFILEFROMSELF(zip.c_str(), dir.Str("other.zip").c_str()), KORVEX_E_SFX_CREATE);
  EXPECT_EQ(EXTRACTZIPFILEFROMSELF(dir.Str("missing.bin").c_str(), dir.Str("other.zip").c_str()), KORVEX_E_SFX_OPEN);
  EXPECT_EQ(EXTRACTZIPFILEFROMSELF(self.c_str(), dir.Str("no/such/x.zip").c_str()), KORVEX_E_SFX_TARGET);
  EXPECT_FALSE(fs::exists(dir.Path() / "other.zip"));

  EXPECT_EQ(MAKEZIPSELFEXTRACTARCHIVE(dir.Str("missing").c_str(), zip.c_str(), dir.Str("o1").c_str(), nullptr), KORVEX_E_SFX_OPEN);
  EXPECT_EQ(MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), dir.Str("no/such/o2").c_str(), nullptr), KORVEX_E_SFX_CREATE);
  EXPECT_EQ(MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), dir.Str("missing.zip").c_str(), dir.Str("o3").c_str(), nullptr), KORVEX_E_SFX_NO_ZIP);
  EXPECT_FALSE(fs::exists(dir.Path() / "o3"));  // no half-built file
}

TEST_F(SelfExtract, UnzipSelfExtractsTheEmbeddedArchive) {
  ASSERT_GT(MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), self.c_str(), nullptr), 0);
  TempDir fromSelf, fromZip;
  // The folder entry counts too, hence 3.
  EXPECT_EQ(UNZIPSELF(self.c_str(), fromSelf.Str().c_str(), nullptr, nullptr), 3);
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), fromZip.Str().c_str(), nullptr, nullptr), 3);
  EXPECT_TRUE(Tree(fromSelf.Path()) == Tree(fromZip.Path()));
  EXPECT_EQ(Tree(fromSelf.Path()).size(), 3u);

  // A plain archive is extracted as it is; a plain file named .exe in lower case is none.
  std::string upper = dir.Str("PLAIN.ZIP");
  fs::copy_file(zip, upper);
  TempDir plain;
  EXPECT_EQ(UNZIPSELF(upper.c_str(), plain.Str().c_str(), nullptr, nullptr), 3);
  std::string exe = dir.Str("plain.exe");
  fs::copy_file(zip, exe);
  // The bytes are the same as in PLAIN.ZIP, so the name alone makes the difference.
  EXPECT_EQ(UNZIPSELF(exe.c_str(), plain.Str().c_str(), nullptr, nullptr), KORVEX_E_NOT_ZIP);
}

}  // namespace
