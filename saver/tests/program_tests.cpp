// The program as a shell runs it: what it answers without a display.
#include "build_libraries.h"
#include "run_program.h"
#include "temp_program.h"

#include <app/display_check.h>
#include <app/program_options.h>

#include <filesystem>

using namespace saver;
using saver::test::RunLumivpro;

namespace {

// No display of any kind, as on a console or over ssh without X forwarding.
const std::map<std::string, std::string> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"XSCREENSAVER_WINDOW", ""}};

TEST(Program, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  for (const char* option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    test::ProgramRun run = RunLumivpro({option}, kNoDisplay);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(option == std::string("--version") ? "Lumivane Pro" : "usage: lumivpro"),
              std::string::npos)
        << run.out;
  }
}

TEST(Program, UnknownOptionGivesTheUsageOnStandardErrorAndStatus2) {
  for (const char* option : {"--bogus", "-x"}) {
    SCOPED_TRACE(option);
    test::ProgramRun run = RunLumivpro({option, "/s"}, kNoDisplay);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(std::string("unknown option \"") + option + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: lumivpro"), std::string::npos);
  }
}

TEST(Program, ModesWithWindowsSayThereIsNoDisplayInOneLine) {
  std::map<std::string, std::string> unreachable = kNoDisplay;
  unreachable["DISPLAY"] = ":x";  // named, but no server can be behind it
  for (const auto& environment : {kNoDisplay, unreachable}) {
    for (std::vector<std::string> arguments : {std::vector<std::string>{"/s"}, {"/c"}, {}}) {
      SCOPED_TRACE(environment.at("DISPLAY") + " " + (arguments.empty() ? "" : arguments[0]));
      test::ProgramRun run = RunLumivpro(arguments, environment);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, std::string(kNoDisplayMessage) + "\n");
    }
  }
}

using ProgramWithFiles = saver::test::TempProgram;

TEST_F(ProgramWithFiles, CheckNeedsNoDisplay) {
  writeFile("show.lvd", "Trip\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n");
  test::ProgramRun run = RunLumivpro({"--check", path("show.lvd")}, kNoDisplay);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Description: Trip"), std::string::npos) << run.out;
  run = RunLumivpro({"--check", path("missing.lvd")}, kNoDisplay);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot find data file.  Please open or create a new data file.\n");
}

// The program with its first library beside it but not the windowed one (a broken install) still
// checks shows and answers --version, and its modes with windows say which file is missing.
TEST_F(ProgramWithFiles, TerminalCommandsRunWithoutTheWindowedLibrary) {
  for (const char* sub : {"bin", "lib"}) std::filesystem::create_directories(folder / sub);
  const std::string copy = path("bin/lumivpro");
  std::filesystem::copy_file(LUMI_BINARY_DIR "/bin/lumivpro", copy);
  std::filesystem::copy_file(LUMI_BINARY_DIR "/lib/liblumivpro_base.so", path("lib/liblumivpro_base.so"));
  lumi::test::LinkBuildLibraries(folder / "lib", {"liblumivpro_base.so", "liblumivpro_windows.so"});
  writeFile("show.lvd", "Trip\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n");

  test::ProgramRun run = RunLumivpro({"--check", path("show.lvd")}, kNoDisplay, 20, copy);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Description: Trip"), std::string::npos) << run.out;
  EXPECT_EQ(RunLumivpro({"--version"}, kNoDisplay, 20, copy).status, 0);

  run = RunLumivpro({"/s"}, kNoDisplay, 20, copy);
  EXPECT_EQ(run.status, 1);
  const std::string library = (std::filesystem::canonical(folder) / "lib/liblumivpro_windows.so").string();
  EXPECT_TRUE(run.err.starts_with("lumivpro: cannot load " + library + ": ")) << run.err;
}

// Checking a show and answering --version need no window system, and load none.
TEST_F(ProgramWithFiles, TerminalCommandsLoadNoWindowSystem) {
  writeFile("show.lvd", "Trip\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"--check", path("show.lvd")}}) {
    std::map<std::string, std::string> environment = kNoDisplay;
    environment["LD_DEBUG"] = "files";
    const test::ProgramRun run = RunLumivpro(arguments, environment);
    EXPECT_EQ(run.status, 0) << arguments[0] << ": " << run.err;
    EXPECT_NE(run.err.find("liblumivpro_base.so"), std::string::npos) << "the loader's log is there";
    EXPECT_EQ(run.err.find("libQt6"), std::string::npos) << arguments[0] << " loaded Qt";
  }
}

// The program looks for libraries in ../lib beside it and where the system keeps them, never in
// the folder it is started from.
TEST_F(ProgramWithFiles, LoadsNoLibraryFromTheFolderItIsStartedIn) {
  writeFile("libstdc++.so.6", "not a library");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const test::ProgramRun run = RunLumivpro({"--version"}, kNoDisplay);
  std::filesystem::current_path(before);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Program, WhichPlatformsNeedADisplay) {
  const std::tuple<const char*, const char*, const char*, bool> cases[] = {
      {"", "", "", false},         {"", ":0", "", true},          {"", "", "wayland-0", true},
      {"xcb", "", "wayland-0", false}, {"wayland", ":0", "", false}, {"offscreen", "", "", true},
      {"xcb;offscreen", "", "", false},
  };
  for (auto [platform, display, wayland, named] : cases)
    EXPECT_EQ(DisplayNamed(platform, display, wayland), named) << platform << "|" << display << "|" << wayland;
}

}  // namespace
