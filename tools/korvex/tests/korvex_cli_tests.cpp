// The command-line host and the self-extracting stub, run as programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>

#include "support.h"
#include "zip_builder.h"

using namespace korvex_test;

namespace {

// For commands run through Capture, status is what RunShell returns, which the tests compare with
// plain exit codes such as 1, 11 or 81.
struct Output {
  int status;
  std::string out, err;
};

// Both streams go to files in a temporary folder that lasts until the texts are read, and input
// comes from /dev/null, so a program run this way has no terminal to ask on. The redirections are
// appended to the text: in "cd x && prog" they bind to prog alone. Paths inside the command must
// already be quoted.
Output Capture(const std::string& command) {
  TempDir dir;
  std::string o = dir.Str("out"), e = dir.Str("err");
  int status = RunShell(command + " >" + Quote(o) + " 2>" + Quote(e) + " </dev/null");
  auto text = [](const std::string& path) {
    auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  };
  return {status, text(o), text(e)};
}

// Both paths are quoted once here and can be joined straight into a shell command. Tests that
// start the program without a shell use the bare KORVEX_CLI instead, because quotes would become
// part of the file name.
const std::string kKorvex = Quote(KORVEX_CLI);
const std::string kStub = Quote(KORVEX_STUB);

// Each test gets a fresh folder with an archive of three entries: a folder, 5000 bytes of 'a' and
// a file of two bytes, which is where the total of 5002 and the "3 files" in the listing come
// from. A fatal failure in SetUp keeps the test body from running.
class Cli : public testing::Test {
 protected:
  void SetUp() override {
    zip = dir.Str("a.zip");
    ASSERT_EQ(MakeZipWithPython(zip, {{"docs/", ""}, {"docs/a.txt", std::string(5000, 'a')}, {"b.bin", "bb"}}), 0);
  }
  TempDir dir;
  std::string zip;
};

TEST_F(Cli, ListTestAndExtract) {
  Output list = Capture(kKorvex + " list " + Quote(zip));
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("docs/a.txt"), std::string::npos);
  EXPECT_NE(list.out.find("Deflate"), std::string::npos);
  EXPECT_NE(list.out.find("5002"), std::string::npos);  // total of the sizes
  EXPECT_NE(list.out.find("3 files"), std::string::npos);

  // Testing decodes in memory: nothing is written, not even to the temporary folder.
  TempDir tmp;
  Output test = Capture("TMPDIR=" + Quote(tmp.Str()) + " " + kKorvex + " test " + Quote(zip));
  EXPECT_EQ(test.status, 0) << test.err;
  EXPECT_TRUE(fs::is_empty(tmp.Path()));
  EXPECT_NE(test.out.find("docs/a.txt"), std::string::npos);
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos);

  std::string out = dir.Str("x");
  EXPECT_EQ(Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(out)).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "x/docs/a.txt").size(), 5000u);

  // Existing files are kept without -o (no terminal to ask on), replaced with it.
  WriteText(dir.Path() / "x/b.bin", "old");
  Output kept = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(out));
  EXPECT_EQ(kept.status, 0);
  EXPECT_NE(kept.err.find("kept existing"), std::string::npos);
  // The size tells which file is there: "old" has three bytes, the archive's b.bin has two.
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 3u);
  EXPECT_EQ(Capture(kKorvex + " extract -n " + Quote(zip) + " -d " + Quote(out)).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 3u);
  EXPECT_EQ(Capture(kKorvex + " extract -o " + Quote(zip) + " -d " + Quote(out)).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 2u);

  // -j junks folders; a mask selects; an archive named without a dot is accepted.
  fs::copy_file(zip, dir.Path() / "nodot");
  std::string flat = dir.Str("flat");
  // The mask is in single quotes so that the program gets it and the shell does not expand it. Its
  // star also crosses '/', so "*.txt" takes docs/a.txt, which -j then writes as a.txt without its
  // folder.
  EXPECT_EQ(Capture(kKorvex + " extract -j " + Quote(dir.Str("nodot")) + " -d " + Quote(flat) + " '*.txt'").status, 0);
  EXPECT_TRUE(fs::exists(dir.Path() / "flat/a.txt"));
  EXPECT_FALSE(fs::exists(dir.Path() / "flat/b.bin"));
  EXPECT_FALSE(fs::exists(dir.Path() / "flat/docs"));

  // ".exe" in a folder's name does not make the archive in it an executable.
  fs::create_directory(dir.Path() / "my.exercises");
  fs::copy_file(zip, dir.Path() / "my.exercises/a.zip");
  EXPECT_EQ(Capture(kKorvex + " extract " + Quote(dir.Str("my.exercises/a.zip")) + " -d " + Quote(dir.Str("ex"))).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "ex/docs/a.txt").size(), 5000u);
}

TEST_F(Cli, FailuresNameTheirMeaning) {
  WriteText(dir.Path() / "note.txt", "just text, no archive");
  struct Case {
    std::string command, message;
  };
  std::vector<Case> cases = {
      {kKorvex + " list " + Quote(dir.Str("missing.zip")), "cannot find or open"},
      {kKorvex + " extract " + Quote(dir.Str("missing.zip")), "cannot find or open"},
      {kKorvex + " extract " + Quote(dir.Str("note.txt")), "not a ZIP archive"},
      {kKorvex + " unsfx " + Quote(zip), "no self-extracting trailer"},
      {kKorvex + " sfx " + Quote(dir.Str("nostub")) + " " + Quote(zip) + " " + Quote(dir.Str("o")), "stub cannot be opened"},
      {kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(zip), "would overwrite its own input"},
      {kKorvex + " bogus", "usage:"},
  };
  std::vector<uint8_t> bytes = ReadBytes(zip);
  // An end record has at least 22 bytes, so its signature stays in place and the fields behind it
  // are incomplete. That is why the message expected is "truncated archive" and not "not a ZIP
  // archive".
  bytes.resize(bytes.size() - 10);  // the end record is cut
  WriteBytes(dir.Path() / "cut.zip", bytes);
  cases.push_back({kKorvex + " extract " + Quote(dir.Str("cut.zip")), "cut.zip: truncated archive"});
  for (const Case& c : cases) {
    Output r = Capture(c.command);
    EXPECT_NE(r.status, 0) << c.command;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << ": " << r.err;
  }
  std::string crypt = TestdataZip("generated/iz-crypt.zip");
  // Without the generated archive the checks above still count, and the test ends here as passed.
  if (crypt.empty()) return;
  // Encrypted entries are named and counted; the others are still extracted (status 81 as unzip's
  // for entries it cannot decrypt).
  Output r = Capture(kKorvex + " extract " + Quote(crypt) + " -d " + Quote(dir.Str("c")));
  EXPECT_EQ(r.status, 81);
  // Comparing the position with 0 asks for more than presence: this line must be the very first
  // thing on the error stream.
  EXPECT_EQ(r.err.find("korvex: " + crypt + ": entry #1 readme.txt: entry is encrypted\n"), 0u) << r.err;
  EXPECT_NE(r.err.find("3 of 6 entries failed"), std::string::npos) << r.err;
  Output t = Capture(kKorvex + " test " + Quote(crypt));
  EXPECT_EQ(t.status, 81);
  EXPECT_NE(t.out.find("entry is encrypted"), std::string::npos);
}

// The stub and an archive make a program that extracts the archive, here or where it is told.
TEST_F(Cli, SelfExtractingProgramEndToEnd) {
  std::string self = dir.Str("setup");
  Output made = Capture(kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(self));
  ASSERT_EQ(made.status, 0) << made.err;
  struct stat st {};
  ASSERT_EQ(stat(self.c_str(), &st), 0);
  // The result is started directly by its path below, so the owner's execute bit has to be set by
  // the sfx command itself.
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  // What unzip extracts from the same archive is the yardstick for both runs of the program, the
  // one with a folder as argument and the one without.
  TempDir reference;
  ASSERT_EQ(RunShell("unzip -qq " + Quote(zip) + " -d " + Quote(reference.Str())), 0);
  Output into = Capture(Quote(self) + " " + Quote(dir.Str("dest")));
  EXPECT_EQ(into.status, 0) << into.err;
  EXPECT_TRUE(Tree(dir.Path() / "dest") == Tree(reference.Path()));

  // With no argument the program extracts into the current folder, hence the cd into an empty one.
  // Anything extra it left there would make the trees differ.
  TempDir here;
  Output inPlace = Capture("cd " + Quote(here.Str()) + " && " + Quote(self));
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_TRUE(Tree(here.Path()) == Tree(reference.Path()));

  EXPECT_EQ(Capture(kKorvex + " unsfx " + Quote(self) + " " + Quote(dir.Str("back.zip"))).status, 0);
  // Going back through unsfx must give the archive byte for byte, not merely one with the same
  // entries.
  EXPECT_TRUE(ReadBytes(dir.Path() / "back.zip") == ReadBytes(zip));

  Output bare = Capture(kStub);
  EXPECT_NE(bare.status, 0);
  EXPECT_NE(bare.err.find("carries no archive"), std::string::npos);

  // list and test read the program as unzip does (a warning for the bytes in front, status 1).
  Output listed = Capture(kKorvex + " list " + Quote(self));
  // The expected status is taken from unzip on the same file at run time, so the comparison
  // follows the unzip that is installed.
  EXPECT_EQ(listed.status, RunShell("unzip -l " + Quote(self) + " >/dev/null 2>&1"));
  EXPECT_NE(listed.err.find("extra bytes at beginning"), std::string::npos) << listed.err;
  EXPECT_NE(listed.out.find("docs/a.txt"), std::string::npos);
  EXPECT_EQ(Capture(kKorvex + " test " + Quote(self)).status, RunShell("unzip -tq " + Quote(self) + " >/dev/null 2>&1"));

  // Only our stub makes a self-extracting program; a failed build leaves nothing behind.
  for (const std::string& notStub : {Quote(zip), kKorvex}) {
    std::string out = dir.Str("refused");
    Output refused = Capture(kKorvex + " sfx " + notStub + " " + Quote(zip) + " " + Quote(out));
    EXPECT_EQ(refused.status, 1) << notStub;
    EXPECT_NE(refused.err.find("is not a self-extracting stub"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));
  }
  Output noZip = Capture(kKorvex + " sfx " + kStub + " " + Quote(dir.Str("missing.zip")) + " " + Quote(dir.Str("partial")));
  EXPECT_NE(noZip.status, 0);
  // rfind with position 0 tests for a prefix, so this also catches a temporary file named after
  // the output, such as "partial" with some ending.
  for (const auto& [name, content] : Tree(dir.Path())) EXPECT_NE(name.rfind("partial", 0), 0u) << name << " left behind";

  Output help = Capture(kKorvex + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: korvex"), std::string::npos);
  // Help that was asked for goes to standard output with status 0, while the unknown command in
  // FailuresNameTheirMeaning gets its usage text on the error stream with a failing status.
  EXPECT_TRUE(help.err.empty());
}

// On a terminal, Escape pressed once the progress line shows stops the extraction through the
// library's cancel key: the program fails with the reason and no partial file is left.
TEST_F(Cli, EscapeOnTheTerminalCancelsCleanly) {
  TempDir src;
  // Six files of 4 MiB (4 << 20 is 4194304 bytes), each with its own seed, give the extraction
  // enough work to be still running when the key arrives.
  for (int i = 0; i < 6; ++i) WriteBytes(src.Path() / ("f" + std::to_string(i) + ".txt"), SampleBytes(4 << 20, 20 + i));
  std::string big = dir.Str("big.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -1 " + Quote(big) + " f*.txt"), 0);
  std::string out = dir.Str("out");
  std::string result = dir.Str("result.txt");
  // The script gives the program a pseudo-terminal, which Capture cannot do. It sends one Escape
  // byte as soon as a '%' has been printed and keeps reading until the program closes its side,
  // which Linux reports as an OSError on read, or until 30 seconds pass without output. Then it
  // writes the exit status on the first line of the result file and the screen text after it. Exit
  // code 77 means that no pseudo-terminal could be opened.
  int ran = RunPython("import os, pty, select, sys\n"
                      "try: pid, fd = pty.fork()\n"
                      "except OSError: sys.exit(77)\n"
                      "if pid == 0:\n"
                      "    os.execv(sys.argv[1], [sys.argv[1], 'extract', sys.argv[2], '-d', sys.argv[3]])\n"
                      "seen, sent = b'', False\n"
                      "while True:\n"
                      "    r, _, _ = select.select([fd], [], [], 30)\n"
                      "    if not r: break\n"
                      "    try: data = os.read(fd, 4096)\n"
                      "    except OSError: break\n"
                      "    if not data: break\n"
                      "    seen += data\n"
                      "    if not sent and b'%' in seen:\n"
                      "        os.write(fd, b'\\x1b')\n"
                      "        sent = True\n"
                      "_, status = os.waitpid(pid, 0)\n"
                      "open(sys.argv[4], 'w').write('%d\\n%s' % (os.waitstatus_to_exitcode(status), seen.decode(errors='replace')))\n",
                      {KORVEX_CLI, big, out, result});
  if (ran == 77) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_EQ(ran, 0);
  auto bytes = ReadBytes(result);
  std::string text(bytes.begin(), bytes.end());
  // The newline is part of the comparison, so a longer number that merely starts with 80 would not
  // pass.
  EXPECT_EQ(text.substr(0, 3), "80\n") << text;  // interrupted, in unzip's numbers
  EXPECT_NE(text.find("cancelled by the user"), std::string::npos) << text;
  auto extracted = Tree(out);
  // Fewer than six files shows that the cancel took effect before the end; the loop then requires
  // each file that is present to be complete.
  EXPECT_LT(extracted.size(), 6u);
  for (const auto& [name, content] : extracted) EXPECT_TRUE(content == ReadBytes(src.Path() / name)) << name;
}

}  // namespace

namespace {

std::vector<uint8_t> Data(const std::string& text) { return {text.begin(), text.end()}; }

// Method 8 is deflate and 0 is stored. The choice shows in the output too: extraction prints
// "inflating" for the first and "extracting" for the second.
ZipEntryLayout Entry(const std::string& name, std::vector<uint8_t> data, uint16_t method = 8) {
  ZipEntryLayout e;
  e.name = name;
  e.data = std::move(data);
  e.method = method;
  return e;
}

// Writes archives from a layout given field by field, so that tests can hold names, sizes and
// offsets that an ordinary zip tool would not produce. Self turns such an archive into a program,
// which lets a test put the same input to the command line and to the self-extractor.
class HostileCli : public testing::Test {
 protected:
  std::string Write(const std::string& file, const ZipLayout& layout) {
    std::string path = dir.Str(file);
    WriteBytes(path, BuildZip(layout));
    return path;
  }
  // The archive as a self-extracting program.
  std::string Self(const std::string& zip, const std::string& file) {
    std::string self = dir.Str(file);
    Output made = Capture(kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(self));
    // A fatal ASSERT needs a function that returns void, so a failed build is recorded here and
    // the caller goes on to run the path.
    EXPECT_EQ(made.status, 0) << made.err;
    return self;
  }
  TempDir dir;
};

// A name with a NUL is refused by name (escaped, never cut), by `extract` and by the
// self-extractor; `list` shows it escaped; nothing lands outside the target.
TEST_F(HostileCli, NulNamesAreReportedAndRefused) {
  ZipLayout layout;
  // The length 18 is given because a string built from the literal alone would end at the first
  // NUL. It counts "..", NUL, "x/", "..", NUL, "y/" and the eight characters of "evil.txt":
  // 2+1+2+2+1+2+8.
  layout.entries = {Entry(std::string("..\0x/..\0y/evil.txt", 18), Data("evil")), Entry("ok.txt", Data("ok")),
                  Entry("bell\a\x1b[2J.txt", Data("bell")), Entry("../up.txt", Data("up")), Entry("/abs.txt", Data("abs"))};
  std::string zip = Write("nul.zip", layout);
  Output list = Capture(kKorvex + " list " + Quote(zip));
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("..\\0x/..\\0y/evil.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("bell\\x07\\x1B[2J.txt"), std::string::npos) << list.out;
  // A raw escape byte would let a stored name drive the terminal, here with a clear-screen
  // sequence, so none may appear in the listing.
  EXPECT_EQ(list.out.find('\x1b'), std::string::npos);

  fs::create_directories(dir.Path() / "a/b");
  // The target lies two folders below "a" on purpose. If each component were cut at its NUL, the
  // first name would become "../../evil.txt" and land in "a"; "../up.txt" would land in "a/b". The
  // count of the whole tree under "a" shows both.
  Output extract = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("a/b/t")));
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("skipping: ..\\0x/..\\0y/evil.txt  (refused: the stored name holds a NUL byte)"), std::string::npos)
      << extract.err;
  EXPECT_NE(extract.out.find("  inflating: " + dir.Str("a/b/t") + "/bell\\x07\\x1B[2J.txt\n"), std::string::npos)
      << extract.out;
  EXPECT_EQ(extract.out.find('\x1b'), std::string::npos) << extract.out;
  // Other names that cannot be used as stored are told about too: ".." refused, "/" stripped.
  EXPECT_NE(extract.err.find("skipping: ../up.txt  (refused: a \"..\" component"), std::string::npos) << extract.err;
  EXPECT_NE(extract.err.find("stripped the absolute part of the path from /abs.txt"), std::string::npos) << extract.err;
  EXPECT_EQ(Tree(dir.Path() / "a").size(), 5u);  // b/, b/t/, ok.txt, the bell file and abs.txt

  std::string self = Self(zip, "nul-setup");
  Output ran = Capture(Quote(self) + " " + Quote(dir.Str("a/b/s")));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("..\\0x/..\\0y/evil.txt: refused"), std::string::npos) << ran.err;
  // The three are ok.txt, the bell file and abs.txt. This run has its own folder and comes after
  // the count above, because a/b/s lies in the tree that was counted.
  EXPECT_EQ(Tree(dir.Path() / "a/b/s").size(), 3u);
  EXPECT_FALSE(fs::exists(dir.Path() / "a/evil.txt"));
  EXPECT_FALSE(fs::exists(dir.Path() / "evil.txt"));
}

// Entries sharing bytes: refused by test, extract and the self-extractor before anything is
// written, in unzip's words.
TEST_F(HostileCli, OverlappingEntriesAreRefused) {
  ZipLayout layout;
  layout.entries = {Entry("a.bin", std::vector<uint8_t>(100000, 0)), Entry("b.bin", std::vector<uint8_t>(100000, 0))};
  layout.entries[1].sharesHeaderAt = 0;
  std::string zip = Write("overlap.zip", layout);
  const std::string words = "overlapped components (possible zip bomb)";
  Output unzip = Capture("unzip -t " + Quote(zip));
  for (const std::string& command : {kKorvex + " test " + Quote(zip), kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("t")),
                                     Quote(Self(zip, "overlap-setup")) + " " + Quote(dir.Str("s"))}) {
    Output r = Capture(command);
    // The closing quote tells the commands apart: the quoted path of the command-line program ends
    // in korvex', while the self-extractor's ends in overlap-setup'. The first must return unzip's
    // status, the second returns 1.
    EXPECT_EQ(r.status, command.find("korvex'") != std::string::npos ? unzip.status : 1) << command;
    EXPECT_NE(r.err.find(words), std::string::npos) << command << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "t/a.bin"));
  EXPECT_FALSE(fs::exists(dir.Path() / "s/a.bin"));
  // Fixing unzip's own status and words keeps the loop from agreeing with an unzip that does not
  // check for overlaps.
  EXPECT_EQ(unzip.status, 12);
  EXPECT_NE((unzip.out + unzip.err).find(words), std::string::npos);
}

// `list` reads sizes from ZIP64 fields and times from the extended timestamp (unzip lists the
// same); a symbolic link entry is marked, and written as a regular file with a line saying so.
TEST_F(HostileCli, ListAndLinesShowWhatTheDirectoryHolds) {
  ZipLayout layout;
  layout.zip64End = true;
  layout.entries = {Entry("big.txt", SampleBytes(70000, 1)), Entry("link", Data("../target"), 0)};
  layout.entries[0].zip64 = true;
  // 1600000000 seconds after the epoch is 2020-09-13 12:26:40 UTC. The listings below run with
  // TZ=UTC so that the expected text does not depend on the machine's time zone.
  layout.entries[0].centralExtra = TimestampExtra(1600000000, false);
  layout.entries[0].localExtra = TimestampExtra(1600000000, true);
  // Host 3 stands for Unix, where the upper 16 bits of the external attributes hold the file mode.
  // Octal 0120777 is the symbolic link type 0120000 with permissions 0777, and the stored data is
  // the link's target.
  layout.entries[1].host = 3;
  layout.entries[1].externalAttributes = 0120777u << 16;
  std::string zip = Write("z64.zip", layout);
  Output list = Capture("TZ=UTC " + kKorvex + " list " + Quote(zip));
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("       70000"), std::string::npos) << list.out;
  // 4294967295 is 0xFFFFFFFF, the value a 32-bit size field holds when the real size is in the
  // ZIP64 field. Seeing it would mean that the marker was printed in place of 70000.
  EXPECT_EQ(list.out.find("4294967295"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2020-09-13 12:26  Deflate  big.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("link  (symbolic link)"), std::string::npos) << list.out;
  Output theirs = Capture("TZ=UTC unzip -l " + Quote(zip));
  EXPECT_NE(theirs.out.find("70000  2020-09-13 12:26   big.txt"), std::string::npos) << theirs.out;

  Output extract = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("x")));
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_NE(extract.out.find("  inflating: " + dir.Str("x") + "/big.txt\n"), std::string::npos) << extract.out;
  EXPECT_NE(extract.out.find(" extracting: " + dir.Str("x") + "/link  (symbolic link to ../target, written as a regular file)"),
            std::string::npos)
      << extract.out;
  // symlink_status looks at the path itself; the plain status would follow a link and could report
  // the type of its target.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / "x/link")));
  EXPECT_TRUE(Capture(kKorvex + " extract -q " + Quote(zip) + " -o -d " + Quote(dir.Str("x"))).out.empty());
}

// kill -9 at random moments of `extract -o`: the file under its final name is always the old one
// or the complete new one, never a part.
TEST_F(HostileCli, OverwriteSurvivesKillNine) {
  TempDir src;
  // Large enough that a kill lands mid-write most of the time, small enough for sanitizer builds.
  std::vector<uint8_t> fresh = SampleBytes(6 << 20, 77);
  WriteBytes(src.Path() / "big.bin", fresh);
  std::string zip = dir.Str("big.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -1 " + Quote(zip) + " big.bin"), 0);
  fs::path target = dir.Path() / "t";
  fs::create_directories(target);
  // The old file has 1 MiB and the new one 6 MiB, from different seeds, so a mixture or a
  // shortened file equals neither.
  const std::vector<uint8_t> old = SampleBytes(1 << 20, 5);

  // The program is started by fork and exec without a shell between, so the pid returned is the
  // extractor's own and SIGKILL hits it directly. If exec fails, _exit leaves the child without
  // running the test program's exit handlers.
  auto start = [&] {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(KORVEX_CLI, KORVEX_CLI, "extract", "-o", "-q", zip.c_str(), "-d", target.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s gives 1000000 -
  // 800000 = 200000 microseconds.
  auto elapsedUs = [](timespec a, timespec b) { return (b.tv_sec - a.tv_sec) * 1000000 + (b.tv_nsec - a.tv_nsec) / 1000; };
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  int status = 0;
  // One undisturbed run measures how long a complete extraction takes on this machine; the random
  // delays below are scaled to it.
  waitpid(start(), &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  long full = elapsedUs(t0, t1);

  std::mt19937 rng(2026);
  int oldSeen = 0, newSeen = 0;
  for (int run = 0; run < 50; ++run) {
    // The previous run may have put the new file in place, so the old one is restored before every
    // start.
    WriteBytes(target / "big.bin", old);
    pid_t pid = start();
    // The delay reaches up to a fifth beyond the measured time: with 100000 microseconds measured
    // it lies between 0 and 119999. Kills can therefore fall before, during and after the write.
    usleep(static_cast<useconds_t>(rng() % static_cast<uint32_t>(full + full / 5)));
    kill(pid, SIGKILL);
    // Waiting makes sure the process is gone before the file is read. Until then even a child that
    // has already ended keeps its pid, so the kill above cannot reach another process.
    waitpid(pid, &status, 0);
    std::vector<uint8_t> now = ReadBytes(target / "big.bin");
    if (now == old) ++oldSeen;
    else if (now == fresh) ++newSeen;
    else ADD_FAILURE() << "run " << run << ": " << now.size() << " bytes under the final name";
  }
  // At least one kill must have come before the replacement, or the runs would show nothing about
  // interrupted writes. The share of new files depends on timing and is just recorded.
  EXPECT_GT(oldSeen, 0);
  RecordProperty("old", oldSeen);
  RecordProperty("new", newSeen);
}

}  // namespace

namespace {

// An archive of ten files made by Info-ZIP zip, and the offsets of its headers.
struct Made {
  std::vector<uint8_t> bytes;
  // Both lists follow file order from index 0, so local[2] belongs to entry #3.
  std::vector<size_t> local, central;
  size_t end = 0;
};

Made TenFiles(const TempDir& dir) {
  TempDir src;
  for (int i = 1; i <= 10; ++i) WriteBytes(src.Path() / ("f" + std::to_string(i) + ".txt"), SampleBytes(3000, 40 + i));
  std::string zip = dir.Str("good.zip");
  // The names are spelled out because a glob would sort f10.txt next to f1.txt, and the damage
  // cases rely on entry #n being fn.txt.
  EXPECT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q " + Quote(zip) + " f1.txt f2.txt f3.txt f4.txt f5.txt f6.txt f7.txt f8.txt f9.txt f10.txt"), 0);
  Made m;
  m.bytes = ReadBytes(zip);
  // Finds the headers by their signatures: PK 3 4 for a local header, PK 1 2 for a central one and
  // PK 5 6 for the end record, the last match of which is kept. Compressed data could contain such
  // bytes by chance, so the caller checks that there are ten of each header before using the
  // offsets.
  for (size_t i = 0; i + 4 <= m.bytes.size(); ++i) {
    if (m.bytes[i] != 'P' || m.bytes[i + 1] != 'K') continue;
    if (m.bytes[i + 2] == 3 && m.bytes[i + 3] == 4) m.local.push_back(i);
    if (m.bytes[i + 2] == 1 && m.bytes[i + 3] == 2) m.central.push_back(i);
    if (m.bytes[i + 2] == 5 && m.bytes[i + 3] == 6) m.end = i;
  }
  return m;
}

// Each structure damaged in turn, and the archive cut at several points: `test` and `extract`
// end with unzip's status for the same file, name the entry that failed, and extract the rest.
TEST(DamagedCli, StatusesAgreeWithUnzip) {
  TempDir dir;
  Made m = TenFiles(dir);
  ASSERT_EQ(m.local.size(), 10u);
  ASSERT_EQ(m.central.size(), 10u);
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    size_t filesLeft;     // files extract still writes
    std::string message;  // in extract's errors
  };
  // Works on a copy, so the cases do not add up. XOR with a non-zero value is sure to change the
  // byte, whatever it held.
  auto patched = [&](size_t at, uint8_t flip) {
    std::vector<uint8_t> b = m.bytes;
    b[at] ^= flip;
    return b;
  };
  // Offsets count from the start of a record. In a local header 8 is the method, 14 the CRC and 30
  // the name; "data #3" skips the header, the six characters of f3.txt and 100 bytes more.
  // Flipping 0x20 turns 'f' into 'F'. At 10 in the end record stands the total number of entries:
  // 10 ^ 6 is 12, so the directory promises an eleventh header that is not there.
  std::vector<Case> cases = {
      {"central header #4", patched(m.central[3], 0xFF), 3, "entry #4: central header missing or damaged"},
      {"local CRC #3", patched(m.local[2] + 14, 1), 9, "entry #3 f3.txt: CRC"},
      {"local signature #3", patched(m.local[2], 0xFF), 9, "entry #3 f3.txt: bad local header"},
      {"data #3", patched(m.local[2] + 30 + 6 + 100, 0x55), 9, "entry #3 f3.txt:"},
      {"local name #5", patched(m.local[4] + 30, 0x20), 10, "f5.txt: mismatching \"local\" filename (F5.txt)"},
      {"local method #6", patched(m.local[5] + 8, 8), 9, "entry #6 f6.txt: local header gives another method"},
      {"count", patched(m.end + 10, 6), 10, "entry #11: central header missing or damaged"},
  };
  // The cuts fall inside the end record, two bytes into its signature, at the sixth central header
  // and 100 bytes into the seventh local entry. None leaves a whole end record, so no file is
  // expected, although early entries are still intact in the bytes.
  for (size_t cut : {m.bytes.size() - 5, m.end + 2, m.central[5], m.local[6] + 100}) {
    cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(m.bytes.begin(), m.bytes.begin() + cut), 0,
                     "truncated archive"});
  }
  for (const Case& c : cases) {
    std::string zip = dir.Str("damaged.zip");
    WriteBytes(zip, c.bytes);
    // unzip judges the same damaged bytes first, and both commands must return its status. No
    // number is written into the cases.
    int unzipTest = RunShell("unzip -tq " + Quote(zip) + " >/dev/null 2>&1");
    Output test = Capture(kKorvex + " test " + Quote(zip));
    EXPECT_EQ(test.status, unzipTest) << c.name << ": " << test.err;
    EXPECT_NE(test.status, 0) << c.name;
    EXPECT_EQ(test.out.find("No errors detected"), std::string::npos) << c.name;
    TempDir out;
    Output extract = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(out.Str()));
    EXPECT_EQ(extract.status, unzipTest) << c.name << ": " << extract.err;
    EXPECT_NE(extract.err.find(c.message), std::string::npos) << c.name << ": " << extract.err;
    EXPECT_EQ(Tree(out.Path()).size(), c.filesLeft) << c.name;
    // Every source file has 3000 bytes, so an empty one would be left over from an entry that
    // failed.
    for (const auto& [name, content] : Tree(out.Path())) EXPECT_FALSE(content.empty()) << c.name << ": " << name;
  }
}

TEST(DamagedCli, ArchivesThatAreNoneOrEmpty) {
  TempDir dir;
  WriteText(dir.Path() / "text.txt", "no archive here");
  std::vector<uint8_t> empty = {'P', 'K', 5, 6};
  // The smallest valid archive is an end record alone: four bytes of signature and 18 zero bytes,
  // which say no entries, no directory and no comment.
  empty.resize(22, 0);
  WriteBytes(dir.Path() / "empty.zip", empty);
  struct Case {
    std::string file, message;
    int status;
  };
  for (const Case& c : {Case{"missing.zip", "cannot find or open", 9}, Case{"text.txt", "not a ZIP archive", 9},
                        Case{"empty.zip", "zipfile is empty", 1}}) {
    for (const char* command : {" test ", " extract "}) {
      Output r = Capture(kKorvex + command + Quote(dir.Str(c.file)) + " -d " + Quote(dir.Str("out")));
      if (std::string(command) == " test ") r = Capture(kKorvex + command + Quote(dir.Str(c.file)));
      EXPECT_EQ(r.status, c.status) << c.file << command;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << command << r.err;
      // The numbers in the table are checked against unzip as well, so they cannot drift from the
      // program they imitate.
      EXPECT_EQ(RunShell("unzip -tq " + Quote(dir.Str(c.file)) + " >/dev/null 2>&1"), c.status) << c.file;
    }
  }
}

// unzip's masks on whole stored paths, exclusions, a mask that matches nothing, quiet levels.
TEST(MaskCli, MasksExclusionsAndQuiet) {
  TempDir dir;
  std::string zip = dir.Str("m.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"docs/a.txt", "a"}, {"docs/b.bin", "b"}, {"docs/sub/c.txt", "c"}, {"top.txt", "t"},
                                    {"x1.txt", "1"}, {"x2.txt", "2"}}),
            0);
  struct Case {
    std::vector<std::string> args;
    std::set<std::string> files;
    int status;
  };
  std::vector<Case> cases = {
      {{"docs/*"}, {"docs/a.txt", "docs/b.bin", "docs/sub/c.txt"}, 0},
      {{"*.txt", "-x", "docs/sub/*"}, {"docs/a.txt", "top.txt", "x1.txt", "x2.txt"}, 0},
      {{"x?.txt"}, {"x1.txt", "x2.txt"}, 0},
      {{"x[!1].txt", "top.*"}, {"x2.txt", "top.txt"}, 0},
      {{"DOCS/*"}, {}, 11},
      {{"top.txt", "nothing*"}, {"top.txt"}, 11},
  };
  for (const Case& c : cases) {
    TempDir out;
    std::string command = kKorvex + " extract " + Quote(zip) + " -d " + Quote(out.Str());
    // Each argument is quoted by itself, so that stars and brackets reach the program unexpanded.
    for (const std::string& a : c.args) command += " " + Quote(a);
    Output r = Capture(command);
    EXPECT_EQ(r.status, c.status) << command << r.err;
    std::set<std::string> files;
    for (const auto& [name, content] : Tree(out.Path())) {
      // Names of folders end in '/' in the tree. They are left out because parent folders such as
      // docs/ come along with the files and are not what the masks select.
      if (name.back() != '/') files.insert(name);
    }
    EXPECT_EQ(files, c.files) << command;
    if (c.status == 11) {
      EXPECT_NE(r.err.find("caution: filename not matched:"), std::string::npos) << r.err;
    }
  }
  Output loud = Capture(kKorvex + " extract " + Quote(zip) + " top.txt -d " + Quote(dir.Str("o1")));
  // The whole output is compared, so any further line, a summary for instance, would fail here.
  EXPECT_EQ(loud.out, "  inflating: " + dir.Str("o1") + "/top.txt\n");
  Output quiet = Capture(kKorvex + " extract -qq " + Quote(zip) + " -d " + Quote(dir.Str("o2")) + " nothing");
  EXPECT_TRUE(quiet.out.empty());
  // -qq silences standard output, yet the status still tells that the mask matched nothing.
  EXPECT_EQ(quiet.status, 11);
  Output both = Capture(kKorvex + " extract -o -n " + Quote(zip));
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("-o and -n"), std::string::npos);
}

// A self-extracting file runs on its own: no shared library of ours, no run path; copied alone
// into an empty folder it extracts with the build's library folder hidden from it.
TEST(StubCli, SelfExtractorIsSelfContained) {
  TempDir dir;
  Output elf = Capture("readelf -d " + kStub);
  // Any failure of readelf counts as a missing tool and skips the whole test, including the run
  // further down.
  if (elf.status != 0) GTEST_SKIP() << "readelf is not installed";
  EXPECT_EQ(elf.out.find("RUNPATH"), std::string::npos) << elf.out;
  // This needs a check of its own, since "RPATH" is not contained in "RUNPATH".
  EXPECT_EQ(elf.out.find("RPATH"), std::string::npos) << elf.out;
  EXPECT_EQ(elf.out.find("libkorvex"), std::string::npos) << elf.out;
  EXPECT_EQ(elf.out.find("liblumi"), std::string::npos) << elf.out;

  std::string zip = dir.Str("a.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"docs/a.txt", std::string(5000, 'a')}, {"b.bin", "bb"}}), 0);
  fs::create_directories(dir.Path() / "alone");
  std::string self = dir.Str("alone/setup");
  ASSERT_EQ(Capture(kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(self)).status, 0);
  TempDir reference;
  ASSERT_EQ(RunShell("unzip -qq " + Quote(zip) + " -d " + Quote(reference.Str())), 0);
  std::string libs = std::string(LUMI_BINARY_DIR) + "/lib";
  // The program starts by a relative path with LD_LIBRARY_PATH removed, so the environment cannot
  // lead the loader to the build's libraries.
  std::string run = "cd " + Quote(dir.Str("alone")) + " && env -u LD_LIBRARY_PATH ./setup out";
  // unshare -m gives the command a mount namespace of its own, in which an empty tmpfs covers the
  // library folder; other processes still see the real one. The paths are quoted twice, once for
  // the inner shell and once as part of the script passed to it.
  Output hidden = Capture("unshare -m sh -c " + Quote("mount -t tmpfs none " + Quote(libs) + " && " + run));
  // The plain run is a substitute just for the case where unshare is named in the error text. Any
  // other failure keeps its status and fails the test.
  if (hidden.status != 0 && hidden.err.find("unshare") != std::string::npos) {
    hidden = Capture(run);  // no mount namespace here: the checks of the program file stand
  }
  EXPECT_EQ(hidden.status, 0) << hidden.err;
  EXPECT_TRUE(Tree(dir.Path() / "alone/out") == Tree(reference.Path()));
}

}  // namespace

namespace {

// A disk that fills up part way: "disk full" and unzip's status 50, and no part of the file.
TEST(DiskFullCli, ToldAsSuchAndNothingLeft) {
  TempDir dir;
  std::string zip = dir.Str("big.zip");
  WriteBytes(dir.Path() / "big.bin", SampleBytes(2 << 20, 3));
  // -0 stores the data without compression, and the 2 MiB file is eight times the size of the 256
  // KiB file system it is extracted to.
  ASSERT_EQ(RunShell("cd " + Quote(dir.Str()) + " && zip -q -0 big.zip big.bin"), 0);
  fs::create_directories(dir.Path() / "small");
  std::string small = dir.Str("small");
  // The mount exists just inside this script's namespace, so the folder must be listed here and
  // not by the test afterwards. The status is saved right after the extraction, before another
  // command replaces $?. Both result files lie outside the small file system, which may have no
  // room left for them.
  std::string script = "mount -t tmpfs -o size=256k none " + Quote(small) + " || exit 77; " + kKorvex + " extract " +
                       Quote(zip) + " -d " + Quote(small) + "; echo $? > " + Quote(dir.Str("status")) + "; ls -A " +
                       Quote(small) + " > " + Quote(dir.Str("left"));
  Output r = Capture("unshare -m sh -c " + Quote(script));
  // 77 comes from a failed mount. A missing status file covers the case where unshare could not
  // start the script at all.
  if (r.status == 77 || !fs::exists(dir.Path() / "status")) GTEST_SKIP() << "no private mount of a small file system here";
  auto text = [&](const char* name) {
    auto bytes = ReadBytes(dir.Path() / name);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text("status"), "50\n");
  // ls -A also lists names that begin with a dot, so a hidden temporary file would show up.
  EXPECT_EQ(text("left"), "");
  EXPECT_NE(r.err.find("entry #1 big.bin: disk full"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// On a terminal the overwrite question is asked per existing file; an entry answered "n" keeps
// its file and is not counted as extracted.
TEST(QuestionCli, AnswersOnTheTerminalAndTheCount) {
  TempDir dir;
  std::string zip = dir.Str("q.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}), 0);
  fs::create_directories(dir.Path() / "out");
  // Two of the three files exist beforehand, so two questions are expected; c.txt is written
  // without one.
  WriteText(dir.Path() / "out/a.txt", "old a");
  WriteText(dir.Path() / "out/b.txt", "old b");
  std::string result = dir.Str("result.txt");
  // Replies are sent one per prompt. At first two answers are left and 2 - 2 = 0, so the first
  // prompt releases "n"; then one is left and a count above 1 is needed, so "y" waits for the
  // second prompt. As in the Escape test, the result file starts with the exit status, and 77
  // means no pseudo-terminal.
  int ran = RunPython("import os, pty, select, sys\n"
                      "try: pid, fd = pty.fork()\n"
                      "except OSError: sys.exit(77)\n"
                      "if pid == 0:\n"
                      "    os.execv(sys.argv[1], [sys.argv[1], 'extract', sys.argv[2], '-d', sys.argv[3]])\n"
                      "seen, answers = b'', [b'n\\n', b'y\\n']\n"
                      "while True:\n"
                      "    r, _, _ = select.select([fd], [], [], 30)\n"
                      "    if not r: break\n"
                      "    try: data = os.read(fd, 4096)\n"
                      "    except OSError: break\n"
                      "    if not data: break\n"
                      "    seen += data\n"
                      "    if seen.count(b'[q]uit: ') > 2 - len(answers) and answers:\n"
                      "        os.write(fd, answers.pop(0))\n"
                      "_, status = os.waitpid(pid, 0)\n"
                      "open(sys.argv[4], 'w').write('%d\\n%s' % (os.waitstatus_to_exitcode(status), seen.decode(errors='replace')))\n",
                      {KORVEX_CLI, zip, dir.Str("out"), result});
  if (ran == 77) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_EQ(ran, 0);
  auto bytes = ReadBytes(result);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 2), "0\n") << text;
  // The two are b.txt, which was replaced, and c.txt, which is new; the refused a.txt is left out,
  // and refusing it does not make the status a failure.
  EXPECT_NE(text.find("2 entries extracted"), std::string::npos) << text;
  auto content = [&](const char* name) {
    auto b = ReadBytes(dir.Path() / "out" / name);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(content("a.txt"), "old a");
  EXPECT_EQ(content("b.txt"), "new b");
  EXPECT_EQ(content("c.txt"), "new c");
}

}  // namespace

namespace {

// Every file and folder below `root` with its type, permissions, modification time and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> seen;
  for (const auto& p : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    // lstat describes a link itself and does not follow it, so a link and a copy of its target
    // give different lines.
    lstat(p.path().c_str(), &st);
    std::string line = std::to_string(st.st_mode);
    // Folders and links contribute just their mode, without a time. A folder's own time changes as
    // files are created in it and says nothing about the entries' contents.
    if (S_ISREG(st.st_mode)) {
      auto bytes = ReadBytes(p.path().string());
      line += " " + std::to_string(st.st_mtime) + " " + std::string(bytes.begin(), bytes.end());
    }
    // Keys are relative to the root and sorted by the map, so neither the place of the tree nor
    // the order of the directory walk affects a comparison.
    seen[fs::relative(p.path(), root).string()] = line;
  }
  return seen;
}

}  // namespace

// Entries extracted on several threads give the serial run's files, times, permissions, lines,
// messages and status: for a tree made by zip, and for an archive that names one path twice
// (the last one wins), holds a damaged entry, and uses one entry's file as another's folder.
TEST(ThreadsCli, SameTreeAndOutputAsTheSerialRun) {
  TempDir dir;
  TempDir src;
  for (int i = 0; i < 60; ++i) {
    // The remainders by 7 and 3 spread the 60 files over all 21 combinations of folders, so
    // workers often need the same parent folders. Sizes run from 0 for the first file, which
    // covers an empty entry, to 58823 for the last.
    fs::path file = src.Path() / ("d" + std::to_string(i % 7)) / ("s" + std::to_string(i % 3)) / ("f" + std::to_string(i));
    fs::create_directories(file.parent_path());
    WriteBytes(file, SampleBytes(static_cast<size_t>(i) * 997 % 70000, static_cast<uint32_t>(i)));
  }
  std::string made = dir.Str("made.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -qr " + Quote(made) + " ."), 0);

  ZipLayout layout;
  ZipEntryLayout damaged = Entry("k/damaged.txt", SampleBytes(20000, 3));
  // The damaged entry's own local record serves as the search pattern for finding it in the
  // finished archive, so no offset has to be worked out from the entries before it.
  std::vector<uint8_t> tail = LocalRecord(damaged);
  layout.entries = {Entry("k/twice.txt", Data("first")), Entry("k/a.txt", SampleBytes(50000, 1)),
                  damaged, Entry("k/twice.txt", Data("second"), 0), Entry("k/b.txt", SampleBytes(9000, 2))};
  std::vector<uint8_t> bytes = BuildZip(layout);
  // Flip a byte in the middle of the damaged entry's data.
  auto at = std::search(bytes.begin(), bytes.end(), tail.begin(), tail.end());
  ASSERT_NE(at, bytes.end());
  // 30 bytes of header, 13 characters of "k/damaged.txt" and 100 bytes more lead into the
  // compressed data; the headers stay intact, so the damage shows up while the entry is being
  // decoded.
  at[30 + 13 + 100] ^= 0x55;
  std::string hostile = dir.Str("hostile.zip");
  WriteBytes(hostile, bytes);
  ZipLayout crossing;
  crossing.entries = {Entry("k/file/inside.txt", Data("x")), Entry("k/file", Data("a file")),
                      Entry("k/c.txt", Data("c"))};
  std::string crossed = dir.Str("crossed.zip");
  WriteBytes(crossed, BuildZip(crossing));

  // Without -o the second "k/twice.txt" meets the first one and the question comes up.
  std::vector<std::pair<std::string, std::string>> runsOf = {{made, ""}, {hostile, " -o"}, {hostile, ""}, {crossed, ""}};
  for (const auto& [zip, options] : runsOf) {
    std::map<std::string, std::string> trees[2];
    Output runs[2];
    const char* threads[2] = {"1", "8"};
    for (int i = 0; i < 2; ++i) {
      // Both runs use the same folder name, emptied in between, because the printed lines contain
      // the target path and would otherwise differ.
      std::string out = dir.Str("out");
      fs::remove_all(out);
      runs[i] = Capture("cd " + Quote(dir.Str()) + " && " + kKorvex + " extract " + Quote(zip) + " -d out --threads " + threads[i] + options);
      trees[i] = Snapshot(out);
    }
    EXPECT_EQ(runs[0].status, runs[1].status) << zip;
    EXPECT_EQ(runs[0].out, runs[1].out) << zip;
    EXPECT_EQ(runs[0].err, runs[1].err) << zip;
    EXPECT_EQ(trees[0], trees[1]) << zip;
    // A minimum size keeps two runs that both extracted nothing from passing as equal.
    EXPECT_GE(trees[0].size(), 3u) << zip;
  }
}

TEST(ThreadsCli, CountMustBeAPositiveNumber) {
  TempDir dir;
  std::string zip = dir.Str("a.zip");
  ASSERT_EQ(MakeZipWithPython(zip, {{"a.txt", "a"}}), 0);
  // The quotes around the value matter for the last case: it reaches the program as an empty
  // argument and not as a missing one. "-1" likewise has to be taken as the value of --threads and
  // not as an option.
  for (const char* bad : {"0", "x", "-1", ""}) {
    Output r = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("o")) + " --threads '" + bad + "'");
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--threads takes a number"), std::string::npos) << bad;
  }
}
