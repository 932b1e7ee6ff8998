// The command-line host and the self-extracting stub, run as programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "support.h"
#include "zip_builder.h"

using namespace korvex_test;

namespace {

struct Output {
  int status;
  std::string out, err;
};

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

const std::string kKorvex = Quote(KORVEX_CLI);
const std::string kStub = Quote(KORVEX_STUB);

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

  Output test = Capture(kKorvex + " test " + Quote(zip));
  EXPECT_EQ(test.status, 0) << test.err;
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
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 3u);
  EXPECT_EQ(Capture(kKorvex + " extract -n " + Quote(zip) + " -d " + Quote(out)).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 3u);
  EXPECT_EQ(Capture(kKorvex + " extract -o " + Quote(zip) + " -d " + Quote(out)).status, 0);
  EXPECT_EQ(ReadBytes(dir.Path() / "x/b.bin").size(), 2u);

  // -j junks folders; a mask selects; an archive named without a dot is accepted.
  fs::copy_file(zip, dir.Path() / "nodot");
  std::string flat = dir.Str("flat");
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
      {kKorvex + " list " + Quote(dir.Str("missing.zip")), "archive cannot be opened or read"},
      {kKorvex + " extract " + Quote(dir.Str("missing.zip")), "cannot find or open"},
      {kKorvex + " extract " + Quote(dir.Str("note.txt")), "not a ZIP archive"},
      {kKorvex + " unsfx " + Quote(zip), "no self-extracting trailer"},
      {kKorvex + " sfx " + Quote(dir.Str("nostub")) + " " + Quote(zip) + " " + Quote(dir.Str("o")), "stub cannot be opened"},
      {kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(zip), "would overwrite its own input"},
      {kKorvex + " bogus", "usage:"},
  };
  std::vector<uint8_t> bytes = ReadBytes(zip);
  bytes.resize(bytes.size() - 10);  // the end record is cut
  WriteBytes(dir.Path() / "cut.zip", bytes);
  cases.push_back({kKorvex + " extract " + Quote(dir.Str("cut.zip")), "cut.zip: truncated archive"});
  for (const Case& c : cases) {
    Output r = Capture(c.command);
    EXPECT_NE(r.status, 0) << c.command;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << ": " << r.err;
  }
  std::string crypt = TestdataZip("generated/iz-crypt.zip");
  if (crypt.empty()) return;
  // Encrypted entries are named and counted; the others are still extracted (status 81 as unzip's
  // for entries it cannot decrypt).
  Output r = Capture(kKorvex + " extract " + Quote(crypt) + " -d " + Quote(dir.Str("c")));
  EXPECT_EQ(r.status, 81);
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
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  TempDir reference;
  ASSERT_EQ(RunShell("unzip -qq " + Quote(zip) + " -d " + Quote(reference.Str())), 0);
  Output into = Capture(Quote(self) + " " + Quote(dir.Str("dest")));
  EXPECT_EQ(into.status, 0) << into.err;
  EXPECT_TRUE(Tree(dir.Path() / "dest") == Tree(reference.Path()));

  TempDir here;
  Output inPlace = Capture("cd " + Quote(here.Str()) + " && " + Quote(self));
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_TRUE(Tree(here.Path()) == Tree(reference.Path()));

  EXPECT_EQ(Capture(kKorvex + " unsfx " + Quote(self) + " " + Quote(dir.Str("back.zip"))).status, 0);
  EXPECT_TRUE(ReadBytes(dir.Path() / "back.zip") == ReadBytes(zip));

  Output bare = Capture(kStub);
  EXPECT_NE(bare.status, 0);
  EXPECT_NE(bare.err.find("carries no archive"), std::string::npos);
}

// On a terminal, Escape pressed once the progress line shows stops the extraction through the
// library's cancel key: the program fails with the reason and no partial file is left.
TEST_F(Cli, EscapeOnTheTerminalCancelsCleanly) {
  TempDir src;
  for (int i = 0; i < 6; ++i) WriteBytes(src.Path() / ("f" + std::to_string(i) + ".txt"), SampleBytes(4 << 20, 20 + i));
  std::string big = dir.Str("big.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -1 " + Quote(big) + " f*.txt"), 0);
  std::string out = dir.Str("out");
  std::string result = dir.Str("result.txt");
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
  EXPECT_EQ(text.substr(0, 3), "80\n") << text;  // interrupted, in unzip's numbers
  EXPECT_NE(text.find("cancelled by the user"), std::string::npos) << text;
  auto extracted = Tree(out);
  EXPECT_LT(extracted.size(), 6u);
  for (const auto& [name, content] : extracted) EXPECT_TRUE(content == ReadBytes(src.Path() / name)) << name;
}

}  // namespace

namespace {

std::vector<uint8_t> Data(const std::string& text) { return {text.begin(), text.end()}; }

ZipEntrySpec Entry(const std::string& name, std::vector<uint8_t> data, uint16_t method = 8) {
  ZipEntrySpec e;
  e.name = name;
  e.data = std::move(data);
  e.method = method;
  return e;
}

class HostileCli : public testing::Test {
 protected:
  std::string Write(const std::string& file, const ZipSpec& spec) {
    std::string path = dir.Str(file);
    WriteBytes(path, BuildZip(spec));
    return path;
  }
  // The archive as a self-extracting program.
  std::string Self(const std::string& zip, const std::string& file) {
    std::string self = dir.Str(file);
    Output made = Capture(kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(self));
    EXPECT_EQ(made.status, 0) << made.err;
    return self;
  }
  TempDir dir;
};

// A name with a NUL is refused by name (escaped, never cut), by `extract` and by the
// self-extractor; `list` shows it escaped; nothing lands outside the target.
TEST_F(HostileCli, NulNamesAreReportedAndRefused) {
  ZipSpec spec;
  spec.entries = {Entry(std::string("..\0x/..\0y/evil.txt", 18), Data("evil")), Entry("ok.txt", Data("ok")),
                  Entry("bell\a\x1b[2J.txt", Data("bell"))};
  std::string zip = Write("nul.zip", spec);
  Output list = Capture(kKorvex + " list " + Quote(zip));
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("..\\0x/..\\0y/evil.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("bell\\x07\\x1B[2J.txt"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find('\x1b'), std::string::npos);

  fs::create_directories(dir.Path() / "a/b");
  Output extract = Capture(kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("a/b/t")));
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("skipping: ..\\0x/..\\0y/evil.txt  (refused: the stored name holds a NUL byte)"), std::string::npos)
      << extract.err;
  EXPECT_NE(extract.out.find("  inflating: " + dir.Str("a/b/t") + "/bell\\x07\\x1B[2J.txt\n"), std::string::npos)
      << extract.out;
  EXPECT_EQ(extract.out.find('\x1b'), std::string::npos) << extract.out;
  EXPECT_EQ(Tree(dir.Path() / "a").size(), 4u);  // b/, b/t/, ok.txt and the bell file

  std::string self = Self(zip, "nul-setup");
  Output ran = Capture(Quote(self) + " " + Quote(dir.Str("a/b/s")));
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("..\\0x/..\\0y/evil.txt: refused"), std::string::npos) << ran.err;
  EXPECT_EQ(Tree(dir.Path() / "a/b/s").size(), 2u);
  EXPECT_FALSE(fs::exists(dir.Path() / "a/evil.txt"));
  EXPECT_FALSE(fs::exists(dir.Path() / "evil.txt"));
}

// Entries sharing bytes: refused by test, extract and the self-extractor before anything is
// written, in unzip's words.
TEST_F(HostileCli, OverlappingEntriesAreRefused) {
  ZipSpec spec;
  spec.entries = {Entry("a.bin", std::vector<uint8_t>(100000, 0)), Entry("b.bin", std::vector<uint8_t>(100000, 0))};
  spec.entries[1].sharesHeaderAt = 0;
  std::string zip = Write("overlap.zip", spec);
  const std::string words = "overlapped components (possible zip bomb)";
  Output unzip = Capture("unzip -t " + Quote(zip));
  for (const std::string& command : {kKorvex + " test " + Quote(zip), kKorvex + " extract " + Quote(zip) + " -d " + Quote(dir.Str("t")),
                                     Quote(Self(zip, "overlap-setup")) + " " + Quote(dir.Str("s"))}) {
    Output r = Capture(command);
    EXPECT_EQ(r.status, command.find("korvex'") != std::string::npos ? unzip.status : 1) << command;
    EXPECT_NE(r.err.find(words), std::string::npos) << command << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "t/a.bin"));
  EXPECT_FALSE(fs::exists(dir.Path() / "s/a.bin"));
  EXPECT_EQ(unzip.status, 12);
  EXPECT_NE((unzip.out + unzip.err).find(words), std::string::npos);
}

// `list` reads sizes from ZIP64 fields and times from the extended timestamp (unzip lists the
// same); a symbolic link entry is marked, and written as a regular file with a line saying so.
TEST_F(HostileCli, ListAndLinesShowWhatTheDirectoryHolds) {
  ZipSpec spec;
  spec.zip64End = true;
  spec.entries = {Entry("big.txt", SampleBytes(70000, 1)), Entry("link", Data("../target"), 0)};
  spec.entries[0].zip64 = true;
  spec.entries[0].centralExtra = TimestampExtra(1600000000, false);
  spec.entries[0].localExtra = TimestampExtra(1600000000, true);
  spec.entries[1].host = 3;
  spec.entries[1].externalAttributes = 0120777u << 16;
  std::string zip = Write("z64.zip", spec);
  Output list = Capture("TZ=UTC " + kKorvex + " list " + Quote(zip));
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("       70000"), std::string::npos) << list.out;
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
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path() / "x/link")));
  EXPECT_TRUE(Capture(kKorvex + " extract -q " + Quote(zip) + " -o -d " + Quote(dir.Str("x"))).out.empty());
}

// kill -9 at random moments of `extract -o`: the file under its final name is always the old one
// or the complete new one, never a part.
TEST_F(HostileCli, OverwriteSurvivesKillNine) {
  TempDir src;
  std::vector<uint8_t> fresh = SampleBytes(24 << 20, 77);
  WriteBytes(src.Path() / "big.bin", fresh);
  std::string zip = dir.Str("big.zip");
  ASSERT_EQ(RunShell("cd " + Quote(src.Str()) + " && zip -q -1 " + Quote(zip) + " big.bin"), 0);
  fs::path target = dir.Path() / "t";
  fs::create_directories(target);
  const std::vector<uint8_t> old = SampleBytes(1 << 20, 5);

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
  auto elapsedUs = [](timespec a, timespec b) { return (b.tv_sec - a.tv_sec) * 1000000 + (b.tv_nsec - a.tv_nsec) / 1000; };
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  int status = 0;
  waitpid(start(), &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  long full = elapsedUs(t0, t1);

  std::mt19937 rng(2026);
  int oldSeen = 0, newSeen = 0;
  for (int run = 0; run < 50; ++run) {
    WriteBytes(target / "big.bin", old);
    pid_t pid = start();
    usleep(static_cast<useconds_t>(rng() % static_cast<uint32_t>(full + full / 5)));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::vector<uint8_t> now = ReadBytes(target / "big.bin");
    if (now == old) ++oldSeen;
    else if (now == fresh) ++newSeen;
    else ADD_FAILURE() << "run " << run << ": " << now.size() << " bytes under the final name";
  }
  EXPECT_GT(oldSeen, 0);
  RecordProperty("old", oldSeen);
  RecordProperty("new", newSeen);
}

}  // namespace
