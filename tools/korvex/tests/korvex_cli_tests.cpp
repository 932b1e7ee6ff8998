// The command-line host and the self-extracting stub, run as programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support.h"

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
  struct Case {
    std::string command, message;
  };
  std::vector<Case> cases = {
      {kKorvex + " list " + Quote(dir.Str("missing.zip")), "archive cannot be opened or read"},
      {kKorvex + " extract " + Quote(dir.Str("missing.zip")), "not a ZIP archive"},
      {kKorvex + " unsfx " + Quote(zip), "no self-extracting trailer"},
      {kKorvex + " sfx " + Quote(dir.Str("nostub")) + " " + Quote(zip) + " " + Quote(dir.Str("o")), "stub cannot be opened"},
      {kKorvex + " sfx " + kStub + " " + Quote(zip) + " " + Quote(zip), "would overwrite its own input"},
      {kKorvex + " bogus", "usage:"},
  };
  std::vector<uint8_t> bytes = ReadBytes(zip);
  bytes.resize(bytes.size() - 10);  // the end record is cut
  WriteBytes(dir.Path() / "cut.zip", bytes);
  cases.push_back({kKorvex + " extract " + Quote(dir.Str("cut.zip")), "cut.zip: archive cannot be opened or read"});
  for (const Case& c : cases) {
    Output r = Capture(c.command);
    EXPECT_NE(r.status, 0) << c.command;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << ": " << r.err;
  }
  std::string crypt = TestdataZip("generated/iz-crypt.zip");
  if (crypt.empty()) return;
  Output r = Capture(kKorvex + " extract " + Quote(crypt) + " -d " + Quote(dir.Str("c")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvex: " + crypt + ": readme.txt: entry is encrypted\n");
  Output t = Capture(kKorvex + " test " + Quote(crypt));
  EXPECT_EQ(t.status, 1);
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
  EXPECT_EQ(text.substr(0, 2), "1\n") << text;
  EXPECT_NE(text.find("cancelled by the user"), std::string::npos) << text;
  auto extracted = Tree(out);
  EXPECT_LT(extracted.size(), 6u);
  for (const auto& [name, content] : extracted) EXPECT_TRUE(content == ReadBytes(src.Path() / name)) << name;
}

}  // namespace
