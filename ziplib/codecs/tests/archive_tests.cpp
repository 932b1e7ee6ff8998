// Every shrunk, imploded and deflated entry of the real archives in the shared test data,
// decoded and compared byte for byte with what Info-ZIP's unzip extracts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "zip_entries.h"
#include "zlib_streams.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LegacyArchives() {
  std::vector<std::string> paths;
  fs::path root = fs::path(LUMI_TESTDATA_DIR) / "zip";
  if (!fs::exists(root)) return paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".zip" || ext == ".ZIP") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(RealArchives, EveryDecodableEntryMatchesUnzip) {
  auto archives = LegacyArchives();
  // Shrunk and imploded entries come only from the old archivers' own files.
  if (archives.empty()) GTEST_SKIP() << "needs ../shared/testdata/zip (real files of other programs)";
  if (std::system("command -v unzip >/dev/null") != 0) GTEST_SKIP() << "unzip is not installed";
  std::map<uint16_t, int> decodedByMethod;
  std::map<std::string, int> implodeVariants;
  for (const auto& path : archives) {
    std::vector<uint8_t> zip = ReadFileBytes(path);
    for (const ZipEntry& e : ReadEntries(zip)) {
      if (!Decodable(e.method) || (e.flags & kFlagEncrypted)) continue;
      SCOPED_TRACE(path + " : " + e.name);
      DecodeRun run = DecodeEntry(zip, e);
      std::vector<uint8_t> expected = UnzipPipe(path, e.name);
      if (e.flags & kFlagDataDescriptor) {
        // Shrunk and stored data need their sizes; deflated data finds its own end and the CRC
        // follows it, after the descriptor's signature when there is one.
        if (e.method == 1) {
          EXPECT_EQ(run.result, kDecodeSizeDeferred);
        }
        if (e.method == 0) {
          EXPECT_EQ(run.result, kDecodeInputEnded);
        }
        if (e.method != 8) continue;
        EXPECT_EQ(run.descriptorCrc, e.crc);
      }
      ASSERT_EQ(run.result, kDecodeOk);
      ASSERT_EQ(run.output.size(), expected.size());
      ASSERT_TRUE(run.output == expected);
      EXPECT_EQ(run.crc, e.crc);
      ++decodedByMethod[e.method];
      if (e.method == 6)
        ++implodeVariants[std::string(e.flags & kFlagLargeDictionary ? "8K" : "4K") +
                          (e.flags & kFlagLiteralTree ? "/3" : "/2")];
    }
  }
  // The collection holds each method and all four implode variants; make sure none slipped by.
  EXPECT_GT(decodedByMethod[1], 10);
  EXPECT_GT(decodedByMethod[6], 100);
  EXPECT_GT(decodedByMethod[8], 20);
  EXPECT_EQ(implodeVariants.size(), 4u);
}

}  // namespace
}  // namespace korvex::test
