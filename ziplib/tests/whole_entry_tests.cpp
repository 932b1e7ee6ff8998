// Testing an entry decodes a deflated entry of known size whole in memory, a big one through the
// window; either way it must answer what extracting the same entry to a file answers.
#include <gtest/gtest.h>

#include <zlib.h>

#include <user/user.h>

#include "directory.h"
#include "extract.h"
#include "file.h"
#include "korvex.h"
#include "support.h"
#include "zip_builder.h"

using namespace korvex_test;

namespace {

ZipEntryLayout Entry(std::vector<uint8_t> data) {
  ZipEntryLayout e;
  e.name = "entry.bin";
  e.data = std::move(data);
  return e;
}

// The test's answer and the extraction's answer for the first entry of `zip`.
std::pair<int16_t, int16_t> TestAndExtract(const TempDir& box, const std::string& zip) {
  ZipEntryRec rec{};
  EXPECT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
  korvex::MappedFile map;
  EXPECT_TRUE(map.Map(zip));
  SETZIPREC(&rec);
  int16_t tested = korvex::TestEntry(map, rec.HeaderOffset, 0, 0, korvex::CurrentCentralEntry(rec));
  SETZIPREC(&rec);
  std::string out = box.Str("out.bin");
  int16_t extracted = UNZIPFILE(zip.c_str(), out.c_str(), rec.HeaderOffset, 0, 0);
  CLOSEZIPFILE(&rec);
  std::filesystem::remove(out);
  return {tested, extracted};
}

TEST(WholeEntryTest, AnswersAsExtractionDoes) {
  std::vector<uint8_t> text = SampleBytes(300000, 7);
  struct Case {
    const char* what;
    ZipEntryLayout entry;
    int16_t expected;
  };
  ZipEntryLayout big = Entry(SampleBytes((16 << 20) + 5000, 8));  // past the whole-buffer limit
  ZipEntryLayout bomb = Entry(std::vector<uint8_t>(3 << 20, 0));
  bomb.declaredSize = 10;
  ZipEntryLayout bombInDirectory = bomb;
  bombInDirectory.descriptor = Descriptor::Signed;
  ZipEntryLayout oneShort = Entry(text);
  oneShort.declaredSize = static_cast<uint32_t>(text.size() - 1);
  ZipEntryLayout roomLeft = Entry(text);  // the data ends before the size given; the CRC is right
  roomLeft.declaredSize = static_cast<uint32_t>(text.size() + 100);
  ZipEntryLayout described = Entry(text);
  described.descriptor = Descriptor::Signed;
  ZipEntryLayout zip64 = Entry(text);
  zip64.zip64 = true;
  ZipEntryLayout small = Entry(SampleBytes(200, 9));  // decoded into a buffer with slack after it
  ZipEntryLayout smallOneShort = small;
  smallOneShort.declaredSize = 199;
  std::vector<Case> cases = {
      {"text", Entry(text), 0},
      {"empty", Entry({}), 0},
      {"past the limit", big, 0},
      {"data descriptor", described, 0},
      {"zip64", zip64, 0},
      {"size given too small", bomb, KORVEX_E_BAD_DATA},
      {"size in the directory too small", bombInDirectory, KORVEX_E_BAD_DATA},
      {"one byte over", oneShort, KORVEX_E_BAD_DATA},
      {"data short of the size", roomLeft, 0},
      {"small", small, 0},
      {"small, one byte over", smallOneShort, KORVEX_E_BAD_DATA},
  };
  TempDir box;
  for (const Case& c : cases) {
    ZipLayout layout;
    layout.entries = {c.entry};
    std::string zip = box.Str("case.zip");
    WriteBytes(zip, BuildZip(layout));
    auto [tested, extracted] = TestAndExtract(box, zip);
    EXPECT_EQ(tested, c.expected) << c.what;
    EXPECT_EQ(tested, extracted) << c.what;
  }
}

// A wrong CRC, and a stream that breaks off, are found by the test as by the extraction.
TEST(WholeEntryTest, DamageIsFoundAsExtractionFindsIt) {
  std::vector<uint8_t> text = SampleBytes(100000, 9);
  ZipEntryLayout entry = Entry(text);
  std::vector<uint8_t> deflated = CompressedData(entry);
  uint32_t crc = static_cast<uint32_t>(crc32(0, text.data(), static_cast<uInt>(text.size())));
  uint32_t size = static_cast<uint32_t>(text.size());
  std::vector<uint8_t> cut(deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(deflated.size() / 2));
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t crc;
    int16_t expected;
  };
  TempDir box;
  for (const Case& c : {Case{"wrong CRC", deflated, crc ^ 1, KORVEX_E_CRC}, Case{"cut in half", cut, crc, KORVEX_E_READ}}) {
    std::string zip = box.Str("raw.zip");
    ASSERT_EQ(MakeRawZip(zip, "entry.bin", 8, c.data, c.crc, size), 0);
    auto [tested, extracted] = TestAndExtract(box, zip);
    EXPECT_EQ(tested, c.expected) << c.what;
    EXPECT_EQ(tested, extracted) << c.what;
  }
}

// Nothing runs between the pump that starts a test and the decode of the entry's first block, so
// that one pump is all a small entry gets; a big one is still pumped for block by block.
TEST(WholeEntryTest, ASmallEntryIsPumpedForOnce) {
  TempDir box;
  struct Case {
    std::size_t size;
    bool once;
  };
  for (Case c : {Case{300, true}, Case{200000, false}}) {
    ZipLayout layout;
    layout.entries = {Entry(SampleBytes(c.size, 3))};
    std::string zip = box.Str("pumps.zip");
    WriteBytes(zip, BuildZip(layout));
    ZipEntryRec rec{};
    ASSERT_EQ(GETFIRSTINZIP(zip.c_str(), 0, 0, &rec), 0);
    korvex::MappedFile map;
    ASSERT_TRUE(map.Map(zip));
    int pumps = 0;
    user::SetPumpHook([&] { ++pumps; });
    SETZIPREC(&rec);
    EXPECT_EQ(korvex::TestEntry(map, rec.HeaderOffset, 0, 0, korvex::CurrentCentralEntry(rec)), 0) << c.size;
    user::SetPumpHook({});
    CLOSEZIPFILE(&rec);
    if (c.once) EXPECT_EQ(pumps, 1) << c.size;
    else EXPECT_GT(pumps, 4) << c.size;
  }
}

}  // namespace
