// Archives made during the test by Debian's Info-ZIP zip and by Python's zipfile, at every
// compression level and written to a stream; each entry must decode to the file it was made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "zip_entries.h"
#include "zlib_streams.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// Writes a fixed set of files under src and keeps the same bytes in `files_`, keyed by the path
// relative to src. Entry names in the archives must equal these keys, since CheckArchive looks up
// the expected content by name.
class MadeArchives : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's directories.
    // Archives and the script go into dir_ itself, beside src, so that zipping src never picks
    // them up.
    dir_ = fs::temp_directory_path() / ("korvex-codecs-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "src" / "docs");
    files_["guide.txt"] = SampleText(150000, 11);
    files_["docs/random.bin"] = RandomBytes(50000, 12);
    files_["docs/mixed.dat"] = MixedData(200000, 13);
    // An empty file and a single byte are the smallest entries a decoder meets; the empty one is
    // still created on disk.
    files_["empty.txt"] = {};
    files_["one.txt"] = {'1'};
    for (const auto& [name, bytes] : files_) {
      FILE* f = std::fopen((dir_ / "src" / name).c_str(), "wb");
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs in src so that relative names end up in the archive. The result is 0 only if both the cd
  // and the command succeed.
  int Shell(const std::string& command) { return std::system(("cd '" + (dir_ / "src").string() + "' && " + command).c_str()); }

  // Decodes every file entry of the archive and checks it against its source.
  void CheckArchive(const fs::path& archive, std::size_t expectedFiles) {
    std::vector<uint8_t> zip = ReadFileBytes(archive.string());
    std::size_t checked = 0;
    for (const ZipEntry& e : ReadEntries(zip)) {
      // zip -r adds entries for directories, which have no content to decode and are not in
      // `files_`.
      if (e.name.back() == '/') continue;
      SCOPED_TRACE(archive.filename().string() + " : " + e.name);
      DecodeRun run = DecodeEntry(zip, e);
      ASSERT_EQ(run.result, kDecodeOk);
      // zip names an entry read from standard input "-"; the streamed archive below is made from
      // guide.txt.
      const std::vector<uint8_t>& source = e.name == "-" ? files_["guide.txt"] : files_[e.name];
      // Compared inside ASSERT_TRUE, so a mismatch does not print the contents of both vectors.
      ASSERT_TRUE(run.output == source);
      EXPECT_EQ(run.crc, e.crc);
      if (e.flags & kFlagDataDescriptor) {
        EXPECT_EQ(run.descriptorCrc, e.crc);
      }
      ++checked;
    }
    // Without the count, an archive that lacks entries would pass, as the loop only sees those
    // present.
    EXPECT_EQ(checked, expectedFiles);
  }

  fs::path dir_;
  std::map<std::string, std::vector<uint8_t>> files_;
};

TEST_F(MadeArchives, InfoZipAtEveryLevel) {
  if (std::system("command -v zip >/dev/null") != 0) GTEST_SKIP() << "zip is not installed";
  for (int level = 0; level <= 9; ++level) {
    fs::path archive = dir_ / ("iz" + std::to_string(level) + ".zip");
    // -X leaves out extra file attributes. Level 0 stores the files, so this loop covers the plain
    // copy as well as Inflate.
    ASSERT_EQ(Shell("zip -q -r -X -" + std::to_string(level) + " '" + archive.string() + "' ."), 0);
    CheckArchive(archive, files_.size());
  }
  // Written to a pipe: flag bit 3 and a data descriptor with its signature.
  fs::path streamed = dir_ / "iz-stream.zip";
  // The first lone "-" is the archive on standard output, the second the input. Since zip cannot
  // seek back in a pipe, it puts CRC and sizes behind the data; -fz- keeps it from choosing Zip64
  // for input of unknown length.
  ASSERT_EQ(Shell("cat guide.txt | zip -q -fz- - - | cat > '" + streamed.string() + "'"), 0);
  CheckArchive(streamed, 1);
}

TEST_F(MadeArchives, PythonZipfileAtEveryLevel) {
  if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
  // `names` has to list the same files as `files_`, or the counts fail. ZIP_DEFLATED at level 0
  // still gives a deflate stream, made of stored blocks. Pipe offers no seeking, which makes
  // zipfile write data descriptors.
  const char* script =
      "import sys, zipfile, io\n"
      "names = ['guide.txt', 'docs/random.bin', 'docs/mixed.dat', 'empty.txt', 'one.txt']\n"
      "for level in range(10):\n"
      "    with zipfile.ZipFile(f'{sys.argv[1]}/py{level}.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=level) as z:\n"
      "        for n in names: z.write(n)\n"
      "class Pipe(io.RawIOBase):\n"
      "    def __init__(self, f): self.f = f\n"
      "    def writable(self): return True\n"
      "    def write(self, b): return self.f.write(b)\n"
      "with open(f'{sys.argv[1]}/py-stream.zip', 'wb') as raw:\n"
      "    with zipfile.ZipFile(Pipe(raw), 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "        for n in names: z.write(n)\n";
  FILE* f = std::fopen((dir_ / "make.py").c_str(), "w");
  std::fputs(script, f);
  std::fclose(f);
  // Shell starts in src, so the script is one level up; its argument is the directory that
  // receives the archives.
  ASSERT_EQ(Shell("python3 ../make.py '" + dir_.string() + "'"), 0);
  for (int level = 0; level <= 9; ++level) CheckArchive(dir_ / ("py" + std::to_string(level) + ".zip"), files_.size());
  CheckArchive(dir_ / "py-stream.zip", files_.size());
}

}  // namespace
}  // namespace korvex::test
