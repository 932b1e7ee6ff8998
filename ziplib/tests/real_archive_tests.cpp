// Real archives made by other programs: what UNZIP extracts must be byte-identical to what
// Info-ZIP's unzip extracts from the same archive, and the result must be the count of entries
// or the code of the first entry the library does not decode.
#include <gtest/gtest.h>

#include "korvex.h"
#include "support.h"

using namespace korvex_test;

namespace {

// Checks UNZIP against archives written by other tools, in two ways. The table drives one
// parameterised test per archive, which unpacks it with UNZIP and again with unzip into separate
// temporary folders, then compares the result and the files. The second test builds a source tree,
// packs it with zip and Python's zipfile, and compares what UNZIP extracts with the source. In a
// table row a positive result is an entry count and asks for identical trees, while a negative one
// is an error code and asks only that whatever was extracted is right.
struct RealArchive {
  const char* file;
  int32_t result;           // UNZIP's result
  const char* failingEntry;  // for a failure: the entry whose output must not exist
};

const RealArchive kArchives[] = {
    {"pkware-dos/PKZ110.ZIP", 15, nullptr},       // stored, shrunk, imploded 4K/2 trees
    {"pkware-dos/PKZ90A1.ZIP", 15, nullptr},      // shrunk
    {"pkware-dos/PKZ204EX.ZIP", 15, nullptr},     // deflated, 2.4 MB entry
    {"pkware-dos/PKZ204ES.ZIP", 15, nullptr},
    {"pkware-dos/IMPLODE.ZIP", 5, nullptr},
    {"pkware-dos/PKZ90B1.ZIP", -6, "TEST.BMP"},   // reduced
    {"pkware-dos/PKZ90B4.ZIP", -6, "TEST.BMP"},
    {"defacto2-archive/HWIMPODE.ZIP", 3, nullptr},
    {"defacto2-archive/HWSHRINK.ZIP", 3, nullptr},
    {"defacto2-archive/HWREDUCE.ZIP", -6, "TESTDAT1.TXT"},
    {"defacto2-archive/example-i.zip", 1, nullptr},
    {"defacto2-archive/example-s.zip", 1, nullptr},
    {"zip-rs/shrink.zip", 1, nullptr},
    {"zip-rs/implode.zip", 1, nullptr},
    {"zip-rs/data_descriptor.zip", 1, nullptr},  // descriptor with its signature
    {"zip-rs/files_and_dirs.zip", 3, nullptr},
    {"zip-rs/comment_garbage.zip", -10, nullptr},
    {"commons-compress/SHRUNK.ZIP", 2, nullptr},
    {"commons-compress/imploding-4Kdict-2trees.zip", 1, nullptr},
    {"commons-compress/imploding-8Kdict-3trees.zip", 1, nullptr},
    {"commons-compress/lorem-ipsum-implode.zip", 1, nullptr},
    {"commons-compress/moby-imploded.zip", 135, nullptr},
    {"commons-compress/moby.zip", -6, nullptr},
    {"commons-compress/lorem-ipsum-deflate64.zip", -6, nullptr},
    {"zip-ada/many_formats.zip", -6, nullptr},
    {"hwzip-implode/hw-implode-variants.zip", 8, nullptr},  // all four explode variants
    {"generated/iz-store.zip", 10, nullptr},
    {"generated/iz-fast.zip", 10, nullptr},
    {"generated/iz-best.zip", 10, nullptr},
    {"generated/iz-msdos.zip", 8, nullptr},
    {"generated/iz-comment.zip", 6, nullptr},
    {"generated/iz-stream.zip", 1, nullptr},      // piped: descriptor with its signature
    {"generated/iz-crypt.zip", -7, "readme.txt"},
    {"generated/7z-deflate.zip", 8, nullptr},
    {"generated/7z-deflate64.zip", -6, nullptr},
    {"generated/7z-bzip2.zip", -6, nullptr},
    {"generated/7z-lzma.zip", -6, nullptr},
    {"generated/py-mixed.zip", 11, nullptr},
    {"generated/py-stream.zip", 2, nullptr},  // a stored entry with deferred sizes: the directory has them
};

class RealArchives : public testing::TestWithParam<RealArchive> {};

TEST_P(RealArchives, ExtractLikeInfoZip) {
  const RealArchive& a = GetParam();
  std::string zip = TestdataZip(a.file);
  // An empty path skips this row instead of failing it, so the other archives are still tested.
  if (zip.empty()) GTEST_SKIP() << MissingTestdataZip(a.file);
  TempDir ours, theirs;
  EXPECT_EQ(UNZIP("*.*", zip.c_str(), ours.Str().c_str(), nullptr, nullptr), a.result);
  // The password on the command line keeps unzip from stopping at a prompt for an encrypted
  // archive. Its exit status is not looked at: the checks below rely only on the files it leaves
  // behind.
  RunShell("unzip -qq -o -P korvex " + Quote(zip) + " -d " + Quote(theirs.Str()) + " >/dev/null 2>&1");
  auto mine = Tree(ours.Path());
  auto reference = Tree(theirs.Path());
  // Equal trees are asked for on success only. After an error such as -6, unzip may have unpacked
  // entries that UNZIP did not, so the loop below checks one direction: a file absent from our
  // tree passes, an extra or different one fails.
  if (a.result > 0) {
    EXPECT_TRUE(mine == reference) << "trees differ";
  }
  for (const auto& [name, bytes] : mine) {
    auto it = reference.find(name);
    // Must be an ASSERT, because the next check dereferences the iterator.
    ASSERT_NE(it, reference.end()) << name << " is not what unzip makes";
    EXPECT_TRUE(it->second == bytes) << name << " differs from unzip's";
  }
  // A failing row with nullptr here still has its code and its extracted files checked; it just
  // names no file that must be absent.
  if (a.failingEntry) {
    EXPECT_FALSE(fs::exists(ours.Path() / a.failingEntry));
  }
}

INSTANTIATE_TEST_SUITE_P(Testdata, RealArchives, testing::ValuesIn(kArchives),
                         [](const testing::TestParamInfo<RealArchive>& info) {
                           // googletest accepts only letters, digits and underscores in a
                           // parameter name, so "zip-rs/shrink.zip" becomes "zip_rs_shrink_zip".
                           // Names must also be unique: two paths that differ only in punctuation
                           // would clash.
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Archives made here by Info-ZIP's zip from a tree of files, at the levels and modes people use.
TEST(MadeArchives, InfoZipAndPythonArchivesRoundTrip) {
  TempDir src, work;
  // The tree mixes edge cases: a folder with nothing in it, an empty file, a one-byte file, a long
  // run of one letter, and 3 << 20 = 3145728 bytes of sample data.
  fs::create_directories(src.Path() / "docs/deep/er");
  fs::create_directories(src.Path() / "empty");
  WriteBytes(src.Path() / "big.bin", SampleBytes(3 << 20, 7));
  WriteBytes(src.Path() / "docs/notes.txt", SampleBytes(70000, 8));
  WriteBytes(src.Path() / "docs/deep/er/zero.txt", {});
  WriteBytes(src.Path() / "docs/deep/one.txt", {'1'});
  std::vector<uint8_t> runs(200000, 'a');
  WriteBytes(src.Path() / "runs.txt", runs);
  auto expected = Tree(src.Path());
  for (const char* options : {"-0", "-1", "-6", "-9", "-9 -X", "-Z store"}) {
    std::string zip = work.Str("made.zip");
    // zip updates an archive that already exists, so the one from the previous options has to go
    // first.
    fs::remove(zip);
    // Running zip inside the source folder stores names relative to it, which lets the extracted
    // tree be compared directly with the source tree.
    ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -r " + options + " " + Quote(zip) + " ."), 0) << options;
    TempDir out;
    int32_t count = UNZIP("*.*", zip.c_str(), out.Str().c_str(), nullptr, nullptr);
    // Only the sign is checked here; the tree comparison shows whether an entry is missing.
    EXPECT_GT(count, 0) << options;
    EXPECT_TRUE(Tree(out.Path()) == expected) << options;
  }
  // Info-ZIP to a pipe and Python's zipfile on a stream both write data descriptors.
  std::string piped = work.Str("piped.zip");
  // The first "-" writes the archive to standard output and the second reads the data from
  // standard input, which is also why the entry is called "-". The extra cat makes the output a
  // pipe, so zip cannot seek back to fill in the sizes.
  ASSERT_EQ(RunShell("cat " + Quote(src.Str("docs/notes.txt")) + " | zip -q - - | cat > " + Quote(piped)), 0);
  TempDir pipeOut;
  EXPECT_EQ(UNZIP("*.*", piped.c_str(), pipeOut.Str().c_str(), nullptr, nullptr), 1);
  EXPECT_TRUE(ReadBytes(pipeOut.Path() / "-") == ReadBytes(src.Path() / "docs/notes.txt"));

  std::string streamed = work.Str("streamed.zip");
  // Pipe offers no tell or seek, so zipfile treats the output as unseekable. Each deflate level
  // from 0 to 9 gets its own entry, and each starts 1000 bytes later in the notes, so no two hold
  // the same data.
  ASSERT_EQ(RunPython("import sys, zipfile\n"
                      "class Pipe:\n"
                      "    def __init__(self, f): self.f = f\n"
                      "    def write(self, b): return self.f.write(b)\n"
                      "    def flush(self): self.f.flush()\n"
                      "with open(sys.argv[1], 'wb') as f:\n"
                      "    with zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
                      "        for level in range(10):\n"
                      "            z.compresslevel = level\n"
                      "            with z.open('l%d.bin' % level, 'w') as e:\n"
                      "                e.write(open(sys.argv[2], 'rb').read()[level * 1000:])\n",
                      {streamed, src.Str("docs/notes.txt")}),
            0);
  TempDir streamOut;
  EXPECT_EQ(UNZIP("*.*", streamed.c_str(), streamOut.Str().c_str(), nullptr, nullptr), 10);
  std::vector<uint8_t> notes = ReadBytes(src.Path() / "docs/notes.txt");
  // Level 3 skips 3 * 1000 bytes, leaving 67000 of the 70000.
  EXPECT_TRUE(ReadBytes(streamOut.Path() / "l3.bin") == std::vector<uint8_t>(notes.begin() + 3000, notes.end()));
}

}  // namespace
