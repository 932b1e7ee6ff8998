// The playlist's commands, the column rules of RefreshLists and the table model, without widgets.
#include "list_rules.h"
#include "playlist_commands.h"
#include "slide_table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCoreApplication>

namespace saver::setup {
namespace {

// Checks the playlist commands, the column rules and the table model on plain Show values, without
// a window. The helpers build one slide per picture name plus an empty last row, which
// SlideCount() leaves out, and read the names back with that row included. Command tests compare
// the names after each change; rule tests store unusable texts and check both the repaired fields
// and the returned column texts. The model works on the show it was given, so its test changes
// that show with the commands and calls Refresh() before looking again.
Slide Named(const std::string& image) {
  Slide slide;
  slide[field::ImageFile] = image;
  return slide;
}

// A show with these pictures and the spare row.
Show ShowOf(std::initializer_list<const char*> images) {
  Show show;
  // Drops whatever rows a new Show starts with, so the row count depends on the images alone.
  show.slides.clear();
  for (const char* image : images) show.slides.push_back(Named(image));
  show.slides.push_back(Slide{});
  return show;
}

// The spare row is included, so the expected lists end with an extra "".
std::vector<std::string> Images(const Show& show) {
  std::vector<std::string> images;
  for (const Slide& slide : show.slides) images.push_back(slide[field::ImageFile]);
  return images;
}

TEST(PlaylistCommands, AddPutsAnEmptySlideBelowTheCurrentOneAndKeepsTheSpareRowLast) {
  Show empty = ShowOf({""});
  // The result is the row of the new slide, one below the row passed in.
  EXPECT_EQ(AddSlide(empty, 0), 1);
  EXPECT_EQ(empty.SlideCount(), 2);
  EXPECT_TRUE(IsEmpty(empty.slides[1]) && IsEmpty(empty.slides[2]));

  Show show = ShowOf({"a", "b"});
  EXPECT_EQ(AddSlide(show, 0), 1);
  EXPECT_EQ(Images(show), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(AddSlide(show, 2), 3);  // below the last slide, above the spare row
  EXPECT_EQ(Images(show), (std::vector<std::string>{"a", "", "b", "", ""}));
}

TEST(PlaylistCommands, RemovingTheOnlySlideLeavesTheSpareRowAndAddMakesOneAgain) {
  Show show = ShowOf({"only"});
  Slide removed = RemoveSlide(show, 0);
  EXPECT_EQ(removed[field::ImageFile], "only");
  EXPECT_EQ(show.SlideCount(), 0);
  // With no slide the current row is -1, and one below it is row 0.
  EXPECT_EQ(AddSlide(show, -1), 0);
  EXPECT_EQ(show.SlideCount(), 1);
  EXPECT_TRUE(IsEmpty(show.slides[0]));
}

TEST(PlaylistCommands, RemoveThenPasteRestoresTheSlideOverTheCurrentOne) {
  Show show = ShowOf({"a", "b", "c"});
  Slide cut = RemoveSlide(show, 0);
  // Paste overwrites and does not insert: after the cut the rows are b and c, and pasting at row 1
  // replaces c.
  PasteSlide(show, 1, cut);
  EXPECT_EQ(Images(show), (std::vector<std::string>{"b", "a", ""}));
  // Rows that are no slide are left alone.
  EXPECT_TRUE(RemoveSlide(show, 2)[field::ImageFile].empty());
  PasteSlide(show, 2, cut);
  EXPECT_TRUE(IsEmpty(show.slides[2]));
}

TEST(PlaylistCommands, ClearLeavesOneEmptySlide) {
  Show show = ShowOf({"a", "b"});
  ClearPlaylist(show);
  EXPECT_EQ(show.SlideCount(), 1);
  EXPECT_TRUE(IsEmpty(show.slides[0]) && IsEmpty(show.slides[1]));
}

TEST(PlaylistCommands, FilePairsCopyPasteClearAndMove) {
  Show show = ShowOf({"a", "b"});
  show.slides[0][field::ImagePath] = "/p/";
  show.slides[0][field::WaveFile] = "w.wav";
  FileFields picture = CopyFiles(show, 0, FilePair::Picture);
  // The path comes first, the file name second.
  EXPECT_EQ(picture, (FileFields{"/p/", "a"}));
  PasteFiles(show, 1, FilePair::Picture, picture);
  EXPECT_EQ(show.slides[1][field::ImagePath], "/p/");
  ClearFiles(show, 0, FilePair::Picture);
  EXPECT_EQ(show.slides[0][field::ImageFile], "");
  EXPECT_EQ(show.slides[0][field::WaveFile], "w.wav");  // the other pair stays

  EXPECT_TRUE(MoveFiles(show, 0, 1, FilePair::Sound));
  EXPECT_EQ(show.slides[1][field::WaveFile], "w.wav");
  EXPECT_EQ(show.slides[0][field::WaveFile], "");
  EXPECT_FALSE(MoveFiles(show, 1, 2, FilePair::Sound));  // below the last slide
  // A move onto its own row must be refused: copying and then clearing the source would lose
  // "w.wav".
  EXPECT_FALSE(MoveFiles(show, 1, 1, FilePair::Sound));
  EXPECT_EQ(show.slides[1][field::WaveFile], "w.wav");
}

TEST(PlaylistCommands, PositionStepsThroughTheEightCodesAndDupesToTheEnd) {
  std::vector<std::string> seen;
  std::string position = "Ctr";
  // Each answer is the next input, so eight steps from "Ctr" must pass every code once and end on
  // "Ctr" again.
  for (int i = 0; i < 8; ++i) seen.push_back(position = NextPosition(position));
  EXPECT_EQ(seen, (std::vector<std::string>{"TL", "BL", "TR", "BR", "Tile", "Str", "Fit", "Ctr"}));
  // Codes are matched by case. "ctr" is therefore unknown and gives "Ctr"; a match that ignored
  // case would have stepped on to "TL".
  EXPECT_EQ(NextPosition("ctr"), "Ctr");
  EXPECT_EQ(NextPosition(""), "Ctr");

  Show show = ShowOf({"a", "b", "c"});
  show.slides[1][field::Position] = "Tile";
  DupePositionToEnd(show, 1);
  EXPECT_EQ(show.slides[0][field::Position], "");
  EXPECT_EQ(show.slides[2][field::Position], "Tile");
  EXPECT_EQ(show.slides[3][field::Position], "");  // the spare row
}

TEST(ListRules, ColumnEntries) {
  // The entry is the text before the first ".wav", even inside a longer extension: "x.wavy.wav"
  // gives "x". Without a lower-case ".wav" it is empty.
  struct Case {
    const char* wave;
    const char* sound;
  } sounds[] = {{"bell.wav", "bell"}, {"a.wav.wav", "a"}, {"x.wavy.wav", "x"}, {"BELL.WAV", ""}, {"", ""}, {"song.mid", ""}};
  for (const Case& c : sounds) EXPECT_EQ(SoundEntry(c.wave), c.sound) << c.wave;

  EXPECT_EQ(TextEntry("Eleven char"), "Eleven char");
  // Eleven characters fit; from twelve on, the first nine are kept and three dots added.
  EXPECT_EQ(TextEntry("Twelve chars"), "Twelve ch...");
  EXPECT_EQ(TextEntry(""), "");
  EXPECT_EQ(TextEntry("Grüße aus Köln"), "Grüße aus...");  // characters, not bytes

  EXPECT_EQ(TimeText(0), "0.00");
  EXPECT_EQ(TimeText(12.345), "12.35");
}

TEST(ListRules, RefreshRepairsEverySlideAndSumsTheTimes) {
  Show show = ShowOf({"a", "b", "c", ""});
  // Milliseconds: each row starts 2 seconds after the one before, not counting the extra times.
  show.header.SlideDelay = 2000;
  show.header.UseTransitions = -1;
  show.header.UseOverlay = 0;
  Slide& a = show.slides[0];
  a[field::ImagePath] = "/keep/";
  a[field::EffectNumber] = "66";
  a[field::LoadTime] = "0.5";
  a[field::EffectTime] = "1.25";
  // Must not be counted while the overlay is off; otherwise row 1 would read 13.75 instead of
  // 4.75.
  a[field::OverlayTime] = "9";
  Slide& b = show.slides[1];
  b[field::EffectNumber] = "3";
  b[field::EffectDelay] = "40000";
  b[field::EffectGrain] = "31";
  b[field::ClearFirst] = "yes";
  b[field::TimeOffset] = "1.5";
  show.slides[2][field::TimeOffset] = "abc";  // not numeric: adds nothing
  show.slides[3][field::ImagePath] = "/drop/";

  std::vector<RowTexts> rows = RefreshLists(show);
  // Stops the test here on a wrong count, because the rows are indexed below.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(a[field::EffectNumber], "0");
  EXPECT_EQ(a[field::EffectDelay], "");  // no effect: delay, grain and clear switch stay
  // The list rules use their own fallbacks, delay 1 and grain 5, not the 5000 and 4 of the
  // transition dialog.
  EXPECT_EQ(b[field::EffectDelay], "1");
  EXPECT_EQ(b[field::EffectGrain], "5");
  EXPECT_EQ(b[field::ClearFirst], "False");
  EXPECT_EQ(a[field::Position], "Ctr");
  EXPECT_EQ(a[field::ImageAreaOnly], "False");
  EXPECT_EQ(a[field::ImagePath], "/keep/");
  // A path without a file name is dropped, while slide a keeps its path because it has a file.
  EXPECT_EQ(show.slides[3][field::ImagePath], "");
  EXPECT_EQ(rows[0].transition, "NO EFFECT");
  EXPECT_EQ(rows[1].transition, "Slide Up");
  EXPECT_EQ(rows[0].position, "Ctr");
  // time = row x delay + offsets so far + own load + previous effect (transitions on; overlay off)
  EXPECT_EQ(rows[0].time, "0.50");
  EXPECT_EQ(rows[1].time, "4.75");  // 2 + 1.5 + 0 + 1.25
  // Offsets carry on to later rows, but a load time counts only in its own row and an effect time
  // only in the next, so slide a's 0.5 and 1.25 are gone here.
  EXPECT_EQ(rows[2].time, "5.50");  // 4 + 1.5
  EXPECT_TRUE(IsEmpty(show.slides[4]));  // the spare row is not touched
}

TEST(ListRules, RowRefreshSumsOffsetsUpToItsRowButFillsNoDefaults) {
  Show show = ShowOf({"a", "b", "c"});
  show.header.SlideDelay = 1000;
  show.slides[0][field::TimeOffset] = "2";
  show.slides[1][field::TimeOffset] = "3";
  show.slides[2][field::TimeOffset] = "100";
  show.slides[1][field::EffectNumber] = "-1";
  RowTexts row = RefreshRow(show, 1);
  // One row at 1 second, plus offsets 2 and 3; the 100 of the row below is left out.
  EXPECT_EQ(row.time, "6.00");
  EXPECT_EQ(show.slides[1][field::EffectNumber], "0");
  // A full RefreshLists would have filled in "Ctr".
  EXPECT_EQ(show.slides[1][field::Position], "");
  EXPECT_EQ(RefreshRow(show, 3).time, "");
}

class ModelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Static, because QCoreApplication keeps references to argc and argv and needs them for as
    // long as it lives.
    static int argc = 1;
    static char name[] = "playlist_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
};

TEST_F(ModelTest, TableFollowsTheShowAndGreysSwitchedOffColumns) {
  Show show = ShowOf({"a", "b"});
  // -1 means on. The transition and text switches keep their defaults, and their columns are
  // expected in grey.
  show.header.PlayWaves = -1;
  SlideTableModel model(show);
  // Checks the model's structure and signals on every change and aborts on the first
  // inconsistency.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 6);
  EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Flying Text");
  EXPECT_EQ(model.data(model.index(1, PictureColumn), Qt::DisplayRole).toString(), "b");
  auto colour = [&](int column) { return model.data(model.index(0, column), Qt::ForegroundRole).value<QColor>(); };
  EXPECT_EQ(colour(SoundColumn), QColor(Qt::black));
  EXPECT_EQ(colour(TransitionColumn), QColor(128, 128, 128));
  EXPECT_EQ(colour(TextColumn), QColor(128, 128, 128));
  EXPECT_EQ(colour(PictureColumn), QColor(Qt::black));

  AddSlide(show, 1);
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 3);
  // Row 0 three times, since the rows below move up after each removal.
  RemoveSlide(show, 0);
  RemoveSlide(show, 0);
  RemoveSlide(show, 0);
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 0);
  model.SetEnabled(false);
  model.RefreshRow(0);  // no such row: nothing happens
}

}  // namespace
}  // namespace saver::setup
