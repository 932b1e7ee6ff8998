/*
 * Tests the profile calls and the atomic replacement beneath them on real files. Each test writes
 * exact bytes into a folder of its own, goes through the public calls, and then compares values,
 * whole file contents, permissions or the number of files left. Comparing whole contents shows
 * that a rewrite leaves the other lines and their ends alone.
 */
#include <kernel/atomic_file.h>
#include <kernel/profile.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using kernel::GetPrivateProfileString;
using kernel::WritePrivateProfileString;

namespace {

class ProfileFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep runs that happen at the same time out of each other's
    // folders.
    folder = fs::temp_directory_path() / ("profile-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    file = (folder / "test.ini").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
  // statement, so the next call sees the whole file.
  void write(const std::string& contents) { std::ofstream(file, std::ios::binary) << contents; }
  std::string contents() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The default "DEF" tells a missing entry from one that is present but empty.
  std::string get(const char* section, const char* key, const char* def = "DEF", std::size_t size = 512) {
    return GetPrivateProfileString(section, key, def, size, file);
  }
  std::size_t filesInFolder() const { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); }

  fs::path folder;
  std::string file;
};

TEST_F(ProfileFile, ReadsWithCaseInsensitiveNamesTrimmedValuesAndFirstMatch) {
  write("; a comment\r\n"
        "[Other]\r\n"
        "Key=other section\r\n"
        "  [ Lumivane Pro ]  \r\n"
        "  DataFileName  =   show.lvd   \r\n"
        "Quoted=\"  kept blanks  \"\r\n"
        "Empty=\r\n"
        "Twice=first\r\n"
        "twice=second\r\n"
        "NoEquals\r\n"
        "Colour=&H0&\r\n"
        "[lumivane pro]\r\n"
        "Later=in a second section of the same name\r\n");
  EXPECT_EQ(get("LUMIVANE PRO", "datafilename"), "show.lvd");
  EXPECT_EQ(get("Lumivane Pro", "Quoted"), "  kept blanks  ");
  // A key with nothing after its equals sign counts as found, so the default is not used.
  EXPECT_EQ(get("Lumivane Pro", "Empty"), "");
  EXPECT_EQ(get("Lumivane Pro", "TWICE"), "first");
  EXPECT_EQ(get("Lumivane Pro", "Colour"), "&H0&");
  EXPECT_EQ(get("Lumivane Pro", "NoEquals"), "DEF");
  // The key stands only in [Other]; a lookup must not leave its own section.
  EXPECT_EQ(get("Lumivane Pro", "Key"), "DEF");
  EXPECT_EQ(get("Other", "key"), "other section");
  EXPECT_EQ(get("Lumivane Pro", "Later"), "DEF");  // the first section of a name is the one read
}

TEST_F(ProfileFile, MissingFileSectionOrKeyGivesTheDefaultWithoutTrailingBlanks) {
  EXPECT_EQ(get("S", "K", "default  "), "default");
  write("[S]\nK=v\n");
  EXPECT_EQ(get("T", "K", "x"), "x");
  EXPECT_EQ(get("S", "J", ""), "");
  EXPECT_EQ(get("S", "K", "x"), "v");  // LF-only files read like CR LF ones
}

// Of 600 characters, a size of 512 leaves 511, and a size of 1 has room for the NUL alone.
TEST_F(ProfileFile, ValueIsCutToTheBufferSize) {
  write("[S]\nK=" + std::string(600, 'a') + "\n");
  EXPECT_EQ(get("S", "K", "", 512).size(), 511u);
  EXPECT_EQ(get("S", "K", "", 1), "");
  EXPECT_EQ(get("S", "K", "", 0), "");
}

// Names match in any case, but a changed entry is written with the caller's spelling, so WaveVol
// becomes wavevol. The new MidiVol goes before the blank line that separates the sections.
TEST_F(ProfileFile, RewriteKeepsEverythingElseAndTheLineEndings) {
  const std::string before =
      "; settings\r\n[Lumivane Pro]\r\nUnknownKey=kept\r\nWaveVol=100\r\n\r\n[Other]\r\nA=1\r\n";
  write(before);
  ASSERT_TRUE(WritePrivateProfileString("lumivane pro", "wavevol", "200", file));
  ASSERT_TRUE(WritePrivateProfileString("Lumivane Pro", "MidiVol", "5", file));
  EXPECT_EQ(contents(),
            "; settings\r\n[Lumivane Pro]\r\nUnknownKey=kept\r\nwavevol=200\r\nMidiVol=5\r\n\r\n[Other]\r\nA=1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", file));
  EXPECT_EQ(get("New", "K"), "v");
  EXPECT_EQ(get("Other", "A"), "1");
  EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
}

// A new file gets CR LF; otherwise added lines take the first line end found in the file.
TEST_F(ProfileFile, NewFileAndLfFile) {
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", file));
  EXPECT_EQ(contents(), "[S]\r\nK=v\r\n");
  write("[S]\nK=v\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "L", "w", file));
  EXPECT_EQ(contents(), "[S]\nK=v\nL=w\n");
}

// The first line ends in LF, so LF is used for D=4 and also to complete C=3, which had no end. The
// CR LF lines stay as they are.
TEST_F(ProfileFile, MixedLineEndsAndALastLineWithoutOneStayAsTheyWere) {
  write("[S]\nA=1\r\nB=2\n[T]\r\nC=3");
  ASSERT_TRUE(WritePrivateProfileString("S", "B", "two", file));
  EXPECT_EQ(contents(), "[S]\nA=1\r\nB=two\n[T]\r\nC=3");
  ASSERT_TRUE(WritePrivateProfileString("T", "D", "4", file));
  EXPECT_EQ(contents(), "[S]\nA=1\r\nB=two\n[T]\r\nC=3\nD=4\n");
}

// The lone CR is held as the line's end and not as part of the value. Adding a section turns it
// into a whole line end, here LF, and puts a blank line before the new header.
TEST_F(ProfileFile, LastLineCutAfterItsCarriageReturnReadsTheSameBeforeAndAfterARewrite) {
  write("[S]\nA=1\r\n[T]\r\nC=3\r");
  EXPECT_EQ(GetPrivateProfileString("T", "C", "", 64, file), "3");
  ASSERT_TRUE(WritePrivateProfileString("U", "D", "4", file));
  EXPECT_EQ(GetPrivateProfileString("T", "C", "", 64, file), "3");
  EXPECT_EQ(contents(), "[S]\nA=1\r\n[T]\r\nC=3\n\n[U]\nD=4\n");
}

TEST_F(ProfileFile, RemovesKeysAndSections) {
  write("[S]\nK=v\nL=w\n[T]\nM=x\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", std::nullopt, file));
  ASSERT_TRUE(WritePrivateProfileString("T", std::nullopt, std::nullopt, file));
  EXPECT_EQ(contents(), "[S]\nL=w\n");
}

// The CR and the LF each become a blank, which gives the two blanks in the expected value.
TEST_F(ProfileFile, LineBreaksInAValueCannotAddKeys) {
  ASSERT_TRUE(WritePrivateProfileString("S", "Message", "hello\r\nPlayLength=065", file));
  EXPECT_EQ(get("S", "PlayLength"), "DEF");
  EXPECT_EQ(get("S", "Message"), "hello  PlayLength=065");
}

// SIGXFSZ is ignored because its default action would end the process; the write then fails with
// an error instead. The 1000-character value is far beyond the limit of 64 bytes.
TEST_F(ProfileFile, FailedRewriteLeavesThePreviousFile) {
  const std::string before = "[S]\nK=old\n";
  write(before);
  // The write itself fails part way: the file-size limit stops it after a few bytes.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WritePrivateProfileString("S", "K", std::string(1000, 'x'), file);
  // The limit holds for the whole process, so it is put back before the checks, whose reports may
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_EQ(contents(), before);
  EXPECT_EQ(filesInFolder(), 1u);
}

// Writing through the link must change its target and leave the link a link. A folder as the
// target, or a missing parent folder, must give false.
TEST_F(ProfileFile, AtomicReplaceKeepsModeFollowsLinksAndRefusesFolders) {
  write("old");
  fs::permissions(file, fs::perms(0640));
  std::string link = (folder / "link.ini").string();
  fs::create_symlink(file, link);
  ASSERT_TRUE(kernel::ReplaceFileAtomically(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_FALSE(kernel::ReplaceFileAtomically(folder.string(), "x"));
  EXPECT_FALSE(kernel::ReplaceFileAtomically((folder / "no" / "such.ini").string(), "x"));
}

TEST_F(ProfileFile, OwnerOnlyFilesEndWith0600NewOrOldOthersKeepTheirs) {
  // A fixed umask makes the mode of a new ordinary file predictable: 0666 without 022 is 0644.
  const mode_t savedMask = ::umask(022);
  WritePrivateProfileString("S", "k", "v", file, kernel::FileAccess::OwnerOnly);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  // The file is opened up on purpose, to show that OwnerOnly also narrows a file that already
  // exists.
  fs::permissions(file, fs::perms(0644));
  WritePrivateProfileString("S", "k", "w", file, kernel::FileAccess::OwnerOnly);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(get("S", "k"), "w");

  std::string other = (folder / "other.ini").string();
  WritePrivateProfileString("S", "k", "v", other);
  EXPECT_EQ(fs::status(other).permissions() & fs::perms::all, fs::perms(0644));
  // 0604 is a mode that the umask would not produce, so finding it afterwards shows that it was
  // carried over.
  fs::permissions(other, fs::perms(0604));
  WritePrivateProfileString("S", "k", "w", other);
  EXPECT_EQ(fs::status(other).permissions() & fs::perms::all, fs::perms(0604));
  ::umask(savedMask);
}

}  // namespace
