/*
 * Tests how the program reads its start: whether the command line asks for the show, which data
 * file it names, and how paths and the program folder are made. It also tests which text an error
 * number gives. Both parsers, one taking a single line and one a list of arguments, fill the same
 * fields of a ProgramState, and most tests run over a table of cases.
 */
#include "temp_program.h"

#include <app/command_line.h>
#include <app/paths.h>
#include <app/report_error.h>
#include <forms/msgbox.h>

using namespace saver;

namespace {

using CommandLine = saver::test::TempProgram;

TEST_F(CommandLine, ModeAndDataFile) {
  struct Case {
    const char* line;
    bool show;
    const char* dataFile;  // empty: none named
    const char* path;      // "<program>" for the program folder
    const char* name;
  };
  // The show is asked for by the first two characters alone: "/scatter" does, " /s" with its
  // leading blank does not. The data file is the word holding ".lvd" in any case, cut right behind
  // it, so "show.lvdx" gives "show.lvd".
  const Case cases[] = {
      {"", false, "", "", ""},
      {"/s", true, "", "", ""},
      {"/S", true, "", "", ""},
      {"/c", false, "", "", ""},
      {"/scatter", true, "", "", ""},
      {" /s", false, "", "", ""},
      {"/s /shows/HOLIDAY.LVD", true, "/shows/HOLIDAY.LVD", "/shows/", "HOLIDAY.LVD"},
      {"/s trip.lvd", true, "trip.lvd", "<program>", "trip.lvd"},
      {"/s a b /x/show.Lvd extra words", true, "/x/show.Lvd", "/x/", "show.Lvd"},
      {"/c show.lvdx", false, "show.lvd", "<program>", "show.lvd"},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so a data file from the case before cannot pass for this one's.
    // The program folder is needed for names without a folder.
    ProgramState s;
    s.programFolder = state.programFolder;
    s.commandLine = c.line;
    ParseCommandLine(s);
    EXPECT_EQ(RequestsShow(c.line), c.show) << c.line;
    EXPECT_EQ(s.commandLineDataFile, c.dataFile) << c.line;
    // The std::string on one side makes this compare the text; two plain pointers would compare
    // addresses.
    std::string path = c.path == std::string("<program>") ? state.programFolder : c.path;
    EXPECT_EQ(s.settings.DataFilePath, path) << c.line;
    EXPECT_EQ(s.settings.DataFileName, c.name) << c.line;
  }
}

TEST_F(CommandLine, AnArgumentEndingInLvdIsTheDataFileBlanksAndAll) {
  struct Case {
    std::vector<std::string> arguments;
    const char* dataFile;
    const char* path;  // "<program>" for the program folder
    const char* name;
  };
  // "old trip.lvd" shows the difference from the single line, where the blank would split it and
  // leave "trip.lvd". A relative folder such as "My Shows/" is kept as written, not put below the
  // program folder.
  const Case cases[] = {
      {{"/s", "/home/me/My Shows/summer 2026.lvd"}, "/home/me/My Shows/summer 2026.lvd", "/home/me/My Shows/",
       "summer 2026.lvd"},
      {{"/S", "My Shows/TRIP.LVD"}, "My Shows/TRIP.LVD", "My Shows/", "TRIP.LVD"},
      {{"/s", "old trip.lvd"}, "old trip.lvd", "<program>", "old trip.lvd"},
      {{"/c", "a", "/x/show.Lvd", "more"}, "/x/show.Lvd", "/x/", "show.Lvd"},
      {{"/c", "show.lvdx"}, "show.lvd", "<program>", "show.lvd"},  // no whole argument: the old reading
  };
  for (const Case& c : cases) {
    ProgramState s;
    s.programFolder = state.programFolder;
    ParseArguments(s, c.arguments);
    SCOPED_TRACE(s.commandLine);
    EXPECT_EQ(s.commandLineDataFile, c.dataFile);
    EXPECT_EQ(s.settings.DataFilePath, c.path == std::string("<program>") ? state.programFolder : c.path);
    EXPECT_EQ(s.settings.DataFileName, c.name);
  }
}

TEST_F(CommandLine, TheFirstArgumentAsksForTheShowUnlessItIsTheDataFile) {
  // A path can begin with "/s" too. "/Shows/TRIP.LVD" ends in .lvd and so counts as the data file,
  // and the "/s" behind it changes nothing, as only the first argument decides.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, false},
      {{"/s"}, true},
      {{"/S", "/srv/shows/trip.lvd"}, true},
      {{"/srv/shows/trip.lvd"}, false},  // a path, which setup opens
      {{"/Shows/TRIP.LVD", "/s"}, false},
      {{"/c", "/srv/shows/trip.lvd"}, false},
  };
  for (const auto& [arguments, show] : cases) {
    // Joined only to show the arguments when a case fails.
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    EXPECT_EQ(RequestsShow(arguments), show) << line;
  }
}

TEST(Paths, BuildPathJoinsWithOneSeparator) {
  EXPECT_EQ(BuildPath("/a", "b.bmp"), "/a/b.bmp");
  EXPECT_EQ(BuildPath("/a/", "b.bmp"), "/a/b.bmp");
  EXPECT_EQ(BuildPath("C:\\PICS\\", "B.BMP"), "C:\\PICS\\B.BMP");  // a folder written on Windows
  // Two empty parts still give the separator, which is why NamesNoFile must take "/" for no file,
  // just like an empty string.
  EXPECT_EQ(BuildPath("", ""), "/");
  EXPECT_TRUE(NamesNoFile(BuildPath("", "")));
  EXPECT_TRUE(NamesNoFile(""));
  EXPECT_FALSE(NamesNoFile("/a"));
}

TEST(Paths, ProgramFolderIsTheWritableExecutableFolderElseThePerUserOne) {
  std::string tmp = std::filesystem::temp_directory_path().string();
  // The argument is the path of the executable; the result is its folder and ends in a slash.
  EXPECT_EQ(FindProgramFolder(tmp + "/lumivpro"), tmp + "/");
  // The process id keeps test runs at the same time out of each other's folder.
  std::string config = tmp + "/config-" + std::to_string(::getpid());
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // /proc/self cannot be written by anyone, root included.
  EXPECT_EQ(FindProgramFolder("/proc/self/lumivpro", false), config + "/lumivpro/");
  // With false as second argument the folder is only named. This must be tested before the next
  // call, which creates it.
  EXPECT_FALSE(std::filesystem::exists(config));
  EXPECT_EQ(FindProgramFolder("/proc/self/lumivpro"), config + "/lumivpro/");
  EXPECT_TRUE(std::filesystem::is_directory(config + "/lumivpro"));
  std::filesystem::remove_all(config);
  unsetenv("XDG_CONFIG_HOME");
}

TEST(ReportError, MessageTable) {
  // Numbers without a text of their own, such as 3 and 20016, get the general "Error" text, with a
  // blank before the number.
  const std::pair<int, const char*> cases[] = {
      {3, "Error ( 3)."},
      {7, "Out of memory."},
      {52, "One of the Lumivane Pro setup files cannot be found.  You will need to setup Lumivane Pro to restore "
           "the missing file(s)."},
      {53, "Cannot find data file.  Please open or create a new data file."},
      {62, "One of Lumivane Pro's required files has been corrupted.  Lumivane Pro will create a new file which "
           "will be saved when you exit setup."},
      {75, "Cannot file data file.  Lumivane Pro will create a new file which will be saved when you exit setup."},
      {321, "The selected file has been moved, is corrupted, or no longer exists.  Please check your selected "
            "images in the screensaver setup.\r\r                   NOW  BLANKING  SCREEN"},
      {20005, "Error allocating memory."},
      {20014, "Could not load GVJPEG.DLL - make sure it is in the WINDOWS\\SYSTEM directory."},
      {20016, "Error ( 20016)."},
  };
  for (auto [number, text] : cases) EXPECT_EQ(ErrorMessage(number).value_or("<none>"), text) << number;
  EXPECT_EQ(ErrorMessage(55), ErrorMessage(62));
  // These numbers give no message at all, which differs from the general text for unknown ones.
  for (int silent : {9, 11, 380, 481}) EXPECT_FALSE(ErrorMessage(silent)) << silent;
}

TEST(ReportError, ShowsAnExclamationBoxTitledWithTheProductAndNothingForSilentNumbers) {
  forms::MsgBoxRecorder boxes;
  // The silent number goes first: had it opened a box, the count below would be 2 and the first
  // box would not be that of 76.
  ReportError(380);
  ReportError(76);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Path not found.");
  EXPECT_EQ(boxes.shown[0].title, "Lumivane Pro");
  EXPECT_EQ(boxes.shown[0].icon(), forms::MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown[0].answers(), std::vector<int>{forms::IDOK});
}

}  // namespace
