/*
 * Checks how a show file turns into rows in memory and back, for good, old, damaged and hostile
 * files. A show is 11 header lines followed by records of 26 lines, one per row, and the last row
 * is a spare that SlideCount leaves out. ReadShow fills the state and returns 0 or an error
 * number, with a message box for each error; ValidateShow then repairs fields that reading lets
 * through, and WriteShow puts the rows back on disk. A failed read can reset the data file's name,
 * so tests that loop over files must not rely on the name they set before.
 */
#include "temp_program.h"

#include <forms/msgbox.h>
#include <forms/trap.h>
#include <show/show_file.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <random>
#include <thread>

using namespace saver;

namespace {

// The last line gets its CR LF too, so pieces can be joined without running two lines together.
std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Returns void because the ASSERT macros leave the function with a plain return.
void writeSparse(const std::string& path, std::uint64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // Extending the file writes no data, so a size of many gigabytes takes next to no disk space.
  ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
}

// The delay is the fourth line; the flag fills the fifth and the seventh, UseOverlay and PlayMidi.
// A text such as "soon" for the delay gives a header with exactly one line that is no number.
std::string header(const std::string& delay = "1000", const std::string& flag = "-1") {
  return crlfLines({"My show", "/music/", "song.mid", delay, flag, "0", flag, "0", "-1", "", ""});
}

// A record of 26 lines with a few fields set; the others are empty.
std::string record(std::initializer_list<std::pair<std::size_t, std::string>> set) {
  // Value-initialised, so each field not named in the set is an empty line in the record.
  Slide slide{};
  for (auto& [f, value] : set) slide[f] = value;
  std::string out;
  for (const std::string& value : slide) out += value + "\r\n";
  return out;
}

class ShowFile : public saver::test::TempProgram {
protected:
  // Replaces the show file and reads it with the fixture's own state. Settings and boxes carry
  // over from an earlier call, so a test that counts boxes over several reads clears them first.
  int read(const std::string& contents, const ShowLimits& limits = {}) {
    writeFile("Slidedat.lvd", contents);
    return ReadShow(state, limits);
  }
  // A reader that blocks or reads for ever must fail the test, not hang it.
  int readWithinSeconds(int seconds) {
    // The read runs on its own thread, so this one can keep the time.
    auto done = std::async(std::launch::async, [this] { return ReadShow(state); });
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::timeout) {
      std::fprintf(stderr, "ReadShow did not return within %d s\n", seconds);
      // Failing the test in the usual way would not do: the future of std::async waits for its
      // thread when destroyed, so leaving this function would hang on the stuck reader.
      std::abort();
    }
    return done.get();
  }
  // at() throws for a missing row, so a show read too short fails the test instead of reading
  // outside the vector.
  const Slide& row(std::size_t r) const { return state.show.slides.at(r); }
};

TEST_F(ShowFile, HeaderLinesAndFlags) {
  read(crlfLines({"Desc", "/m/", "a.mid", "2500", "True", "-1", "0", "abc", "99999", "x", "y"}));
  const ShowHeader& h = state.show.header;
  EXPECT_EQ(h.Description, "Desc");
  EXPECT_EQ(h.MidiFolder, "/m/");
  EXPECT_EQ(h.MidiFile, "a.mid");
  EXPECT_EQ(h.SlideDelay, 2500);
  // The word True gives the same -1 as the number on the next line.
  EXPECT_EQ(h.UseOverlay, -1);
  EXPECT_EQ(h.PlayWaves, -1);
  EXPECT_EQ(h.PlayMidi, 0);
  EXPECT_EQ(h.MidiRepeat, 0);         // no number
  EXPECT_EQ(h.UseTransitions, 32767);  // beyond a 16-bit integer: the largest one
  // The copy holds the header as text, line by line, so the last two lines can be checked here.
  EXPECT_EQ(state.show.HeaderCopy[9], "x");
  EXPECT_EQ(state.show.HeaderCopy[10], "y");
  EXPECT_EQ(state.show.SlideCount(), 0);  // only the header: one empty row
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ShowFile, LineEndsAndShortFiles) {
  // The last line without its line end is read all the same; a short record is completed.
  read(header() + record({{field::ImageFile, "a.bmp"}}) + "/pics/\r\nb.bmp");
  // Two lines are enough to start a second row; the missing 24 fields are filled with empty text.
  ASSERT_EQ(state.show.slides.size(), 2u);
  EXPECT_EQ(row(0)[field::ImageFile], "a.bmp");
  EXPECT_EQ(row(1)[field::ImagePath], "/pics/");
  EXPECT_EQ(row(1)[field::ImageFile], "b.bmp");
  EXPECT_EQ(row(1)[field::Field25], "");

  // In a CR LF file, stray line feeds are dropped and trailing ones make no further record.
  read(crlfLines({"desc", "one\ntwo"}));
  // Only CR LF ends a line here, so the two halves join into one value instead of shifting the
  // header by a line.
  EXPECT_EQ(state.show.header.MidiFolder, "onetwo");
  read(header() + record({}) + "\n\n\n");
  EXPECT_EQ(state.show.slides.size(), 1u);
}

TEST_F(ShowFile, ShowWithLfLineEndsReadsAsTheSameShow) {
  const std::string crlf = header("1500") + record({{field::ImageFile, "a.bmp"}, {field::OverlayText, "Hi"}}) +
                           record({{field::ImageFile, "b.bmp"}, {field::Position, "Fit"}}) + record({});
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  read(crlf);
  // A copy, since the reads below replace the state's show.
  const Show expected = state.show;
  ASSERT_EQ(expected.SlideCount(), 2);
  // Without its last LF the spare record is only 25 line ends long, and it must still make a row.
  for (const std::string& contents : {lf, lf.substr(0, lf.size() - 1)}) {  // with and without the last LF
    read(contents);
    EXPECT_EQ(state.show.HeaderCopy, expected.HeaderCopy);
    EXPECT_EQ(state.show.header.SlideDelay, 1500);
    EXPECT_EQ(state.show.slides, expected.slides);
  }
  // An LF file with a CR LF line in it counts that line end once.
  read("one\ntwo\r\nthree\n");
  // The CR in front of the LF belongs to the line end and must not stay in the value.
  EXPECT_EQ(state.show.HeaderCopy[1], "two");
  EXPECT_EQ(state.show.HeaderCopy[2], "three");
  // Header lines the file does not have read as empty text.
  EXPECT_EQ(state.show.HeaderCopy[3], "");
}

TEST_F(ShowFile, ReadRepairsPositionAndAngleValidateRepairsTheRest) {
  read(header() +
       record({{field::Position, "ctr"}, {field::OverlayAngle, "360"}, {field::EffectNumber, ""},
               {field::EffectGrain, ""}, {field::OverlayFontSize, ""}, {field::OverlayMode, "38"},
               {field::ClearFirst, "true"}, {field::ImageAreaOnly, "True"}, {field::OverlayColor, "&HFF&"}}) +
       record({{field::Position, ""}, {field::OverlayAngle, "-5"}, {field::EffectNumber, "69"},
               {field::EffectDelay, "32768"}, {field::EffectGrain, "30"}, {field::OverlayFontSize, "129"},
               {field::OverlayMode, "39"}, {field::OverlayColor, "red"}, {field::OverlayDelay, "-1"}}) +
       record({{field::Position, "Tile"}, {field::OverlayAngle, "359.5"}, {field::EffectNumber, "68"},
               {field::OverlayMode, "37"}, {field::OverlayColor, "255"}}));
  // Reading corrects the letter case of a known position, and an empty one becomes Ctr as well.
  EXPECT_EQ(row(0)[field::Position], "Ctr");
  EXPECT_EQ(row(0)[field::OverlayAngle], "360");  // reading allows 360
  EXPECT_EQ(row(1)[field::Position], "Ctr");
  EXPECT_EQ(row(1)[field::OverlayAngle], "0");
  // The copy is taken after the repairs made while reading, so those alone do not make the show
  // look changed.
  EXPECT_EQ(state.show.SlideCopy, state.show.slides);

  ValidateShow(state);
  // The limits show in pairs: effect 68 stays and 69 becomes 0, overlay mode 38 stays and 39
  // becomes 0. An empty effect number is left empty, but an empty grain becomes 2 and an empty
  // font size 14. Only the exact spelling True counts as true, so "true" turns into False. A
  // colour may be hexadecimal or decimal and keeps its form; "red" becomes &H0&. Angles of 360 and
  // 359.5 both end as 0.
  const std::tuple<std::size_t, std::size_t, const char*> expected[] = {
      {0, field::OverlayAngle, "0"},     {0, field::EffectNumber, ""},     {0, field::EffectGrain, "2"},
      {0, field::OverlayFontSize, "14"}, {0, field::OverlayMode, "38"},    {0, field::ClearFirst, "False"},
      {0, field::ImageAreaOnly, "True"}, {0, field::OverlayColor, "&HFF&"}, {1, field::EffectNumber, "0"},
      {1, field::EffectDelay, "0"},      {1, field::EffectGrain, "30"},    {1, field::OverlayFontSize, "14"},
      {1, field::OverlayMode, "0"},      {1, field::OverlayColor, "&H0&"}, {1, field::OverlayDelay, "0"},
      {2, field::Position, "Tile"},      {2, field::OverlayAngle, "0"},    {2, field::EffectNumber, "68"},
      {2, field::OverlayMode, "37"},     {2, field::OverlayColor, "255"},
  };
  for (auto [r, f, value] : expected) EXPECT_EQ(row(r)[f], value) << "row " << r << " " << FieldName(f);
}

TEST_F(ShowFile, WrittenShowReadsBackTheSameWithItsSpareRow) {
  // Field17 and Field24 are filled so that a writer that dropped fields would be noticed.
  read(header("750") + record({{field::ImageFile, "a.bmp"}, {field::OverlayText, "Hello"}, {field::LoadTime, "0.25"}}) +
       record({{field::ImageFile, "b.gif"}, {field::Field17, "kept"}, {field::Field24, "also kept"}}) + record({}));
  ASSERT_EQ(state.show.SlideCount(), 2);
  // Taken after reading, so it already holds the repaired positions and can be compared with the
  // second read directly.
  Show before = state.show;
  ASSERT_TRUE(WriteShow(state));
  std::string written = readFile("Slidedat.lvd");
  EXPECT_TRUE(written.starts_with("My show\r\n/music/\r\nsong.mid\r\n750\r\n-1\r\n0\r\n-1\r\n"));
  // 11 header lines and 3 records of 26, the spare row included, make 89 line ends.
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 11 + 3 * 26);

  ReadShow(state);
  EXPECT_EQ(state.show.slides, before.slides);
  EXPECT_EQ(state.show.header.SlideDelay, 750);
  EXPECT_EQ(state.show.header.MidiFile, "song.mid");
  EXPECT_EQ(state.show.SlideCount(), 2);
}

TEST_F(ShowFile, LineBreaksInAFieldCannotShiftTheFieldsAfterIt) {
  // One slide and the spare row.
  state.show.slides.assign(2, Slide{});
  // Written as it is, this break would add a line to the record and push Position and the other
  // later fields one place on.
  state.show.slides[0][field::OverlayText] = "two\r\nlines";
  state.show.slides[0][field::Position] = "Fit";
  ASSERT_TRUE(WriteShow(state));
  ReadShow(state);
  ASSERT_EQ(state.show.SlideCount(), 1);
  // The CR LF pair turns into a single blank, not two.
  EXPECT_EQ(row(0)[field::OverlayText], "two lines");
  EXPECT_EQ(row(0)[field::Position], "Fit");
}

TEST_F(ShowFile, MissingFileReportsAndFallsBackToTheDefaultDataFile) {
  state.settings.DataFilePath = "/no/such/folder/";
  state.settings.DataFileName = "Gone.lvd";
  state.show.header.SlideDelay = 1234;
  // The folder itself is missing, which gives 76 and a message of its own.
  EXPECT_EQ(ReadShow(state), 76);
  state.settings.DataFilePath = state.programFolder;
  // Now the folder exists but holds no show file, so the error is 53.
  EXPECT_EQ(ReadShow(state), 53);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "Path not found.");
  EXPECT_EQ(boxes.shown[1].text, "Cannot find data file.  Please open or create a new data file.");
  EXPECT_EQ(boxes.shown[1].icon(), forms::MsgIcon::Exclamation);
  EXPECT_EQ(state.settings.DataFilePath, state.programFolder);
  EXPECT_EQ(state.settings.DataFileName, "Slidedat.lvd");
  EXPECT_EQ(state.show.header.SlideDelay, 1234);  // the header keeps its values
  // Even a failed read leaves one empty row, so code that uses the first row has one.
  EXPECT_EQ(state.show.slides.size(), 1u);
}

TEST_F(ShowFile, FolderInPlaceOfTheFileIsAnAccessError) {
  std::filesystem::create_directory(path("Slidedat.lvd"));
  // The path exists but cannot be read as a file: 75, not the 53 of a missing one.
  EXPECT_EQ(ReadShow(state), 75);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.substr(0, 23), "Cannot file data file. ");
}

TEST_F(ShowFile, ReadFailingPartWayKeepsWhatWasReadAndSaysTheFileIsCorrupted) {
  // Reading /proc/self/mem from its start fails with an I/O error at once.
  state.settings.DataFilePath = "/proc/self/";
  state.settings.DataFileName = "mem";
  EXPECT_EQ(ReadShow(state), 62);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // The message names the file that failed, although the settings have gone back to the default
  // name by the time the call returns.
  EXPECT_EQ(boxes.shown[0].text,
            "The Lumivane Pro data file (/proc/self/mem) has been corrupted.  If there's any data, I'll load as "
            "much of it as I can.");
  EXPECT_EQ(boxes.shown[0].icon(), forms::MsgIcon::None);
  EXPECT_EQ(state.show.slides.size(), 2u);  // rows 0..1 when no record was complete
  EXPECT_EQ(state.settings.DataFileName, "Slidedat.lvd");
}

// Hostile files: none of them may crash the reader, and reading never changes the file.
TEST_F(ShowFile, HostileFilesAreReadWithoutHarmAndLeftAsTheyWere) {
  // A fixed seed, so each run reads the same garbage.
  std::mt19937 random(7);
  std::string garbage(300000, '\0');
  for (char& c : garbage) c = char(random());
  // The length is given because a plain literal would end at its first null byte.
  std::string nuls = header() + record({{field::ImageFile, std::string("a\0b.bmp", 7)}}) + std::string(5000, '\0');
  // 321 marks contents that are not taken for a show, 0 those that are. A single CR already counts
  // as an empty header line and is accepted; a file of no bytes is not.
  const std::pair<std::string, int> files[] = {{garbage, 321}, {nuls, 0}, {std::string("\r", 1), 0}, {"", 321}};
  for (const auto& [contents, error] : files) {
    writeFile("Slidedat.lvd", contents);
    EXPECT_EQ(ReadShow(state), error);
    ValidateShow(state);
    EXPECT_GE(state.show.slides.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print the whole contents.
    EXPECT_TRUE(readFile("Slidedat.lvd") == contents);
  }
  writeFile("Slidedat.lvd", nuls);
  ReadShow(state);
  // The null byte stays in the name, and the text behind it is not lost.
  EXPECT_EQ(row(0)[field::ImageFile], std::string("a\0b.bmp", 7));
}

TEST_F(ShowFile, FileThatIsNoShowGivesAnEmptyShowAndSaysTheFileIsCorrupted) {
  // The length, 20, is needed to keep the null bytes in the middle.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
  // The fourth and fifth lines, where a show has its delay and first flag, are both words here.
  // One such line alone is forgiven, as the last check of this test shows.
  const std::string words = "Dear diary,\nToday I wrote\na letter\nand then\nanother one.\n";
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""}, {"a picture", png}, {"a letter", words}};
  for (const auto& [what, contents] : files) {
    SCOPED_TRACE(what);
    boxes.shown.clear();
    // An earlier failed read may have changed the name, so each round sets it again.
    state.settings.DataFileName = "Slidedat.lvd";
    state.show.header.Description = "kept";
    EXPECT_EQ(read(contents), 321);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "One of Lumivane Pro's required files has been corrupted.  Lumivane Pro will create a "
                                   "new file which will be saved when you exit setup.");
    EXPECT_EQ(state.show.slides.size(), 1u);
    // The copy of the header lines is emptied while the header's own values stay as they were.
    EXPECT_EQ(state.show.HeaderCopy[0], "");
    EXPECT_EQ(state.show.header.Description, "kept");
  }
  // A show's header lines of numbers and flags, in every form they are written, and a show with
  // one line that is no number (it reads as 0).
  EXPECT_EQ(read(crlfLines({"d", "", "", "1000ms", "True", "false", "-1", "&HFFFF", "", "", ""})), 0);
  EXPECT_EQ(read(header("soon")), 0);
}

TEST_F(ShowFile, HundredThousandSlidesRoundTrip) {
  std::string contents = header();
  // The fields that would be repaired when empty, such as Position, EffectGrain and
  // OverlayFontSize, are given accepted values. Reading and validating then change nothing, and
  // the written file can be compared byte for byte.
  const std::string one = record({{field::ImageFile, "pic.bmp"}, {field::EffectNumber, "12"}, {field::EffectGrain, "2"},
                                  {field::ClearFirst, "False"}, {field::ImageAreaOnly, "False"},
                                  {field::OverlayColor, "&H0&"}, {field::OverlayFontSize, "14"},
                                  {field::Position, "Ctr"}});
  contents.reserve(contents.size() + 100001 * one.size());
  // Runs to 100000 inclusive, so there are 100001 records. The last is the spare row by its place,
  // although it is filled like the others.
  for (int i = 0; i <= 100000; ++i) contents += one;
  read(contents);
  ASSERT_EQ(state.show.SlideCount(), 100000);
  ValidateShow(state);
  ASSERT_TRUE(WriteShow(state));
  EXPECT_TRUE(readFile("Slidedat.lvd") == contents);  // (a failure would not print 6 MB twice)
}

TEST_F(ShowFile, FailedWriteKeepsTheOldFileAndSaysSo) {
  const std::string old = header() + record({{field::ImageFile, "precious.bmp"}}) + record({});
  read(old);
  // 2000 empty records take 2000 * 26 * 2 = 104000 bytes, far more than the 4096 allowed below, so
  // the write has to fail part way.
  state.show.slides.assign(2000, Slide{});
  // By default this signal ends the process when the size limit is passed; ignored, it lets the
  // write call return an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without special rights.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WriteShow(state);
  // Put back before anything is checked, so that neither a failed check nor a later test runs
  // under the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(written);
  EXPECT_EQ(readFile("Slidedat.lvd"), old);
  // The old show is the only entry in the folder, so the failed write left no partial file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.substr(0, 23), "Cannot file data file. ");

  // A folder that does not exist makes the write fail as well, with a second message.
  state.settings.DataFilePath = "/no/such/folder/";
  EXPECT_FALSE(WriteShow(state));
  EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(ShowFile, DataFileThatNamesNoFileIsWrittenAsTheFallbackName) {
  state.settings.DataFilePath = "";
  state.settings.DataFileName = "";
  // The fallback name is in capitals, so where case counts it is a different file from
  // Slidedat.lvd.
  EXPECT_EQ(ShowFilePath(state), state.programFolder + "SLIDEDAT.LVD");
  ASSERT_TRUE(WriteShow(state));
  EXPECT_TRUE(std::filesystem::exists(path("SLIDEDAT.LVD")));
}

struct SpecialFile {
  const char* what;
  // Puts the special file at the given path. It returns nothing, which the ASSERT in the FIFO case
  // needs.
  std::function<void(const std::string& path)> make;
  int error;
};

TEST_F(ShowFile, OnlyARegularFileIsReadAndNothingWaitsOnIt) {
  const std::string accessError = "Cannot file data file.  Lumivane Pro will create a new file which will be saved when "
                                  "you exit setup.";
  const SpecialFile cases[] = {
      {"FIFO without a writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 75},
      {"endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, 75},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, 75},
      {"10 GB sparse file", [](const std::string& p) { writeSparse(p, std::uint64_t(10) << 30); }, 62},
  };
  for (const SpecialFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case made, folder or file; of a symbolic link only the link goes,
    // not the device behind it.
    std::filesystem::remove_all(path("Slidedat.lvd"));
    c.make(path("Slidedat.lvd"));
    boxes.shown.clear();
    state.show.header.Description = "kept";
    // Opening a FIFO for reading normally waits for a writer and /dev/zero never ends, hence the
    // read with a time limit.
    EXPECT_EQ(readWithinSeconds(10), c.error);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // What is no regular file is refused with 75 and leaves one row; the sparse file is a regular
    // one and is reported as damaged.
    if (c.error == 75) {
      EXPECT_EQ(boxes.shown[0].text, accessError);
      EXPECT_EQ(state.show.slides.size(), 1u);
    } else {
      EXPECT_NE(boxes.shown[0].text.find("has been corrupted"), std::string::npos);
    }
    EXPECT_EQ(state.show.header.Description, "kept");
    EXPECT_EQ(state.settings.DataFileName, "Slidedat.lvd");
  }
}

TEST_F(ShowFile, FileLineAndSlideCeilingsMarkTheFileDamagedAndKeepWhatFits) {
  // Three records, the last one the spare row. The longest line is song.mid with 8 characters,
  // which is why 8 is the line ceiling that just fits.
  const std::string three = header() + record({{field::ImageFile, "1.bmp"}}) + record({{field::ImageFile, "2.bmp"}}) +
                            record({});
  struct Case {
    const char* what;
    // In the order file bytes, line bytes, slides.
    ShowLimits limits;
    int error;
    std::size_t rows;
  } cases[] = {
      {"everything at its ceiling", {three.size(), 8, 3}, 0, 3},
      {"one byte too many", {three.size() - 1, 8, 3}, 62, 2},
      {"a line too long", {three.size(), 4, 3}, 62, 2},
      {"a slide too many", {three.size(), 8, 2}, 62, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.shown.clear();
    EXPECT_EQ(read(three, c.limits), c.error);
    // With lines limited to 4 bytes the very first one, "My show", is too long. No record is read,
    // yet two rows remain, as after other damage this early.
    EXPECT_EQ(state.show.slides.size(), c.rows);
    EXPECT_EQ(boxes.shown.size(), c.error ? 1u : 0u);
  }
  // What fits is kept: the records before the one that went past a ceiling.
  read(three, {three.size(), 8, 2});
  // Two records fit under a ceiling of two, so the second is complete and only the third is left
  // out.
  EXPECT_EQ(row(1)[field::ImageFile], "2.bmp");
}

TEST_F(ShowFile, FileThatGrowsWhileItIsReadStopsAtTheCeiling) {
  const std::string start = header() + record({});
  writeFile("Slidedat.lvd", start);
  // Opened while small, then appended to: the ceiling holds for the bytes read.
  int fd = ::open(path("Slidedat.lvd").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  // The file is still under its ceiling when it is opened: 100 bytes of room remain.
  ShowReader reader(path("Slidedat.lvd"), {start.size() + 100, 64, 10});
  // 200 bytes go past that room by 100, so a size checked only at opening would miss them.
  std::string more(200, '\r');
  ASSERT_EQ(::write(fd, more.data(), more.size()), ssize_t(more.size()));
  ::close(fd);
  // The file has 37 lines and the appended bytes can add no more than 200, so 1000 calls are
  // enough to reach the ceiling.
  EXPECT_THROW(
      {
        for (int line = 0; line < 1000; ++line) reader.ReadLine();
      },
      forms::RuntimeError);
}

TEST_F(ShowFile, DefaultCeilingsHoldAMillionSlidesWithLongPathsAndTexts) {
  const std::string folder = "/home/someone/Pictures/Holidays/2024 Summer in the mountains with the family/";
  const std::string slide = record({{field::ImagePath, folder}, {field::ImageFile, "IMG_20240712_153012_HDR.jpg"},
                                    {field::WavePath, folder}, {field::WaveFile, "birdsong at dawn.wav"},
                                    {field::OverlayText, std::string(200, 'T')}, {field::OverlayFont, "DejaVu Sans"},
                                    {field::LoadTime, "0.123456789"}, {field::EffectTime, "1.23456789"}});
  const ShowLimits limits;
  // Worked out from the size of one record, since a file of a million slides would be slow to
  // write; the one extra record is the spare row.
  EXPECT_LE(std::uint64_t(header().size() + 1'000'001 * slide.size()), limits.fileBytes);
  EXPECT_GE(limits.slides, 1'000'001u);
  EXPECT_GE(limits.lineBytes, 4096u);  // a full path
}

}  // namespace

// The rows given one at a time, and the rows read to be played, are the rows ReadShow keeps, on
// whole, cut-short and damaged files.
TEST_F(ShowFile, RowsGivenOneAtATimeOrReadToPlayAreTheRowsOfTheWholeShow) {
  // One has a bad position and the other an angle beyond 360, so the readers must also agree on
  // how they treat such values.
  const std::string one = record({{field::ImageFile, "a.bmp"}, {field::Position, "bad"}}),
                    two = record({{field::ImageFile, "b.bmp"}, {field::OverlayAngle, "400"}});
  const std::string cut = "\r\nc.bmp\r\n";  // a record of two lines
  ShowLimits twoRows;
  twoRows.slides = 2;
  ShowLimits shortLines;
  // The header's lines fit in 64 bytes and the name of 100 does not, so the damage falls in the
  // record chosen by each case.
  shortLines.lineBytes = 64;
  const std::string longName(100, 'x');
  const struct {
    const char* what;
    std::string contents;
    ShowLimits limits;
    int error;
  } cases[] = {
      {"whole", header() + one + two, {}, 0},
      {"only the header", header(), {}, 0},
      {"cut short", header() + one + cut, {}, 0},
      {"past the slide ceiling, two complete", header() + one + two + one, twoRows, 62},
      {"past the slide ceiling, none complete", header() + one, ShowLimits{.slides = 0}, 62},
      {"a long line in the first record", header() + cut + record({{field::ImageFile, longName}}), shortLines, 62},
      {"a long line in the second record", header() + record({}) + record({{field::ImageFile, longName}}),
       shortLines, 62},
      {"a long line in the third record", header() + record({}) + record({}) + record({{field::ImageFile, longName}}),
       shortLines, 62},
      {"no show", "", {}, 321},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("Slidedat.lvd", c.contents);
    // Each reader starts from its own copy of the same state, because a failed read changes the
    // settings that name the data file.
    ProgramState whole = state, streamed = state;
    const int error = ReadShow(whole, c.limits);
    EXPECT_EQ(error, c.error);
    std::vector<Slide> rows;
    // The callback is handed a reference to each row, so the row is copied into the vector to
    // outlast the call.
    EXPECT_EQ(ReadShowRows(streamed, [&rows](Slide& r) { rows.push_back(r); }, c.limits), error);
    // Rows are compared for whole and damaged shows; for contents that are no show, only the
    // error, the header lines and the data file have to agree.
    if (error == 0 || error == 62) {
      EXPECT_TRUE(rows == whole.show.slides) << rows.size() << " rows";
    }
    EXPECT_EQ(streamed.show.HeaderCopy, whole.show.HeaderCopy);
    EXPECT_EQ(streamed.dataFile(), whole.dataFile());
    // Read to be played: the same show, without the copy kept for the setup window's check.
    ProgramState played = state;
    EXPECT_EQ(ReadShowToPlay(played, c.limits), error);
    EXPECT_TRUE(played.show.slides == whole.show.slides);
    EXPECT_EQ(played.show.HeaderCopy, whole.show.HeaderCopy);
    EXPECT_EQ(played.dataFile(), whole.dataFile());
    // A single empty row stands in the copy, so playing a large show does not hold its slides
    // twice.
    EXPECT_EQ(played.show.SlideCopy, std::vector<Slide>{Slide{}});
  }
}
