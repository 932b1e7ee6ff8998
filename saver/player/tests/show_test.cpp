// The player end to end under Qt's offscreen platform: slides in order with their intervals,
// composition by position, the stored times, the music commands, the password prompt, the
// pointer after every way out, and no raster handle left behind.
#include <app/password.h>
#include <forms/runtime_error.h>
#include <forms/widgets/application.h>
#include <gdi/gdi.h>
#include <mmsystem/mmsystem.h>
#include <picture/picture.h>
#include <user/user.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include "../password_prompt.h"
#include "../play_slide.h"
#include "../player_flags.h"
#include "../player_window.h"
#include "../show_player.h"
#include "../slide_picture.h"
#include "../zephyra.h"
#include "fixtures.h"

namespace saver {
namespace {

using testing::PictureSlide;
using testing::StateWith;
using testing::TempFolder;
using testing::WriteSlowPng;
using testing::WriteSolidBmp;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Spins on DoEvents instead of sleeping, so timers and posted events are handled during the wait.
void RunEventsFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) forms::DoEvents();
}

// Reads the image behind the picture widget, which is what the viewer sees. The mask drops the
// alpha byte so that the result compares with the colour constants.
uint32_t ScreenPixel(PlayerWindow& window, int x, int y) {
  return window.ShowPicture().Surface().pixel(x, y) & 0xFFFFFF;
}

// Reads the off-screen picture on which a slide is put together before it reaches the screen.
// PixelFromColor brings the raster layer's colour into the same 0xRRGGBB order that ScreenPixel
// returns.
uint32_t ComposePixel(PlayerWindow& window, int x, int y) {
  return gdi::PixelFromColor(gdi::GetPixel(window.Work().compose.hdc(), x, y)) & 0xFFFFFF;
}

// The flags are one object shared by the whole process, so what an earlier test left set would
// stop or shorten the next show.
void ResetFlags() { Flags() = PlayerFlags{}; }

// Loads, shows and activates a player window, then leaves the ticks to the test.
void Start(PlayerWindow& window, bool keepTimer = false) {
  window.Load();
  window.show();
  window.activateWindow();
  QElapsedTimer clock;
  // Activation arrives through the event queue, so the show has started only after events have
  // run. Three seconds is the limit.
  clock.start();
  while (!window.ShowStarted() && clock.elapsed() < 3000) forms::DoEvents();
  ASSERT_TRUE(window.ShowStarted()) << "the window was never activated";
  // The player runs events inside a tick and the tests run them between ticks. With the timer on,
  // ticks of its own could slip in and move the current slide on.
  if (!keepTimer) window.ShowTimer().SetEnabled(false);
}

// sendEvent calls the handler directly, so the effects of the move, even a closed window, are
// there when this returns. Tests that need a move to arrive later post it instead.
void MoveOver(QWidget& widget, int x, int y) {
  QMouseEvent move(QEvent::MouseMove, QPointF(x, y), widget.mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
}

// Four counted pointer moves over the picture.
void Wiggle(PlayerWindow& window) {
  // Each step is 40 pixels in both directions, well past the 2 that the motion check ignores, so
  // the fourth move ends the show or brings up the password prompt.
  for (int i = 1; i <= 4; ++i) MoveOver(window.ShowPicture(), 40 * i, 40 * i);
}

class PlayerTest : public ::testing::Test {
protected:
  // Widgets need the application object first. The pointer's display count belongs to the process
  // and earlier shows leave it far above or below zero; bringing it to 0 gives the tests' checks
  // against 5 and -5 a fixed start.
  void SetUp() override {
    forms::EnsureApplication();
    ResetFlags();
    while (user::CursorDisplayCount() < 0) user::ShowCursor(true);
    while (user::CursorDisplayCount() > 0) user::ShowCursor(false);
  }
  TempFolder folder;
};

TEST_F(PlayerTest, SlidesPlayInOrderWithTheirIntervalsAndWrapAfterTheSpareRow) {
  WriteSolidBmp(folder.path / "red.bmp", 200, 150, kRed);
  WriteSolidBmp(folder.path / "green.bmp", 200, 150, kGreen);
  WriteSolidBmp(folder.path / "blue.bmp", 200, 150, kBlue);
  std::string f = folder.Prefix();
  std::vector<Slide> slides = {PictureSlide(f, "red.bmp"), PictureSlide(f, "green.bmp", "Ctr", "44"),
                               PictureSlide(f, "blue.bmp", "Ctr", "0")};
  // Offsets are seconds added to the slide delay of 1000 ms for the wait just before that slide.
  slides[1][field::TimeOffset] = "0.5";
  slides[2][field::TimeOffset] = "2";
  ProgramState state = StateWith(f, slides, 1000);
  PlayerWindow window(state);
  Start(window);
  const int cx = window.ShowPicture().ScaleWidth() / 2, cy = window.ShowPicture().ScaleHeight() / 2;

  struct Tick {
    int row;
    uint32_t centre;
    int interval;  // the wait before the tick after this one
  } ticks[] = {{0, kRed, 1500}, {1, kGreen, 3000}, {2, kBlue, 1000}, {3, kBlue, 1000}, {0, kRed, 1000}};
  // Each tick sets the wait that follows it. Row 1's offset makes the first 1000 + 500 = 1500 and
  // row 2's makes the second 1000 + 2000 = 3000. The spare row has no offset, so the third is
  // 1000. On the last two ticks there is no row after next to look at, and the interval stays at
  // 1000, also after the wrap to row 0. The spare row draws nothing, so blue stays.
  for (const Tick& t : ticks) {
    window.TimerTick();
    EXPECT_EQ(window.CurrentSlide(), t.row);
    EXPECT_EQ(ScreenPixel(window, cx, cy), t.centre) << "row " << t.row;
    EXPECT_EQ(ScreenPixel(window, 2, 2), 0u) << "row " << t.row;  // outside the centred picture
    EXPECT_EQ(window.ShowTimer().Interval(), t.interval) << "row " << t.row;
  }
  // Only the three slides with pictures are checked for times here; the spare row at index 3 has
  // its own check below.
  for (int row = 0; row < 3; ++row) {
    EXPECT_FALSE(state.show.slides[row][field::LoadTime].empty()) << row;
    EXPECT_FALSE(state.show.slides[row][field::EffectTime].empty()) << row;
    EXPECT_TRUE(state.show.slides[row][field::OverlayTime].empty()) << row;  // overlay is off
  }
  EXPECT_TRUE(state.show.slides[3][field::LoadTime].empty());  // the spare row measures nothing
  window.close();
}

TEST_F(PlayerTest, TransitionsLimitedToThePictureMakeACollageUnlessTheOldPictureIsCleared) {
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  WriteSolidBmp(folder.path / "green.bmp", 100, 80, kGreen);
  WriteSolidBmp(folder.path / "blue.bmp", 100, 80, kBlue);
  std::string f = folder.Prefix();
  std::vector<Slide> slides = {PictureSlide(f, "red.bmp", "Str"), PictureSlide(f, "green.bmp", "Ctr", "53"),
                               PictureSlide(f, "blue.bmp", "TL", "2")};
  // With this field the transition touches only the picture's rectangle. Row 1 therefore leaves
  // the red of row 0 around its 100 x 80 picture, while row 2 also clears first, which turns the
  // centre from green to black.
  slides[1][field::ImageAreaOnly] = "True";
  slides[2][field::ImageAreaOnly] = "True";
  slides[2][field::ClearFirst] = "True";
  ProgramState state = StateWith(f, slides);
  PlayerWindow window(state);
  Start(window);
  const int W = window.ShowPicture().ScaleWidth(), H = window.ShowPicture().ScaleHeight();
  window.TimerTick();
  EXPECT_EQ(ScreenPixel(window, W - 1, H - 1), kRed);  // stretched over the whole screen
  window.TimerTick();
  EXPECT_EQ(ScreenPixel(window, W / 2, H / 2), kGreen);
  EXPECT_EQ(ScreenPixel(window, 2, 2), kRed);  // the previous slide stays around the new picture
  window.TimerTick();
  EXPECT_EQ(ScreenPixel(window, 2, 2), kBlue);
  EXPECT_EQ(ScreenPixel(window, W / 2, H / 2), 0u);  // cleared before the transition
  window.close();
}

TEST_F(PlayerTest, WithoutTransitionsTheSlideIsShownAtOnceAndItsTextStillFlies) {
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  std::string f = folder.Prefix();
  std::vector<Slide> slides = {PictureSlide(f, "red.bmp", "BR", "40")};
  slides[0][field::OverlayText] = "Hello";
  ProgramState state = StateWith(f, slides);
  // The header's switches hold -1 for on and 0 for off.
  state.show.header.UseTransitions = 0;
  state.show.header.UseOverlay = -1;
  PlayerWindow window(state);
  Start(window);
  int blits = 0;
  // Counts only copies that go to the visible picture, not those between off-screen pictures. The
  // observer holds references to locals, so it is removed right after the tick.
  gdi::SetBlitObserver([&](const gdi::BlitCall& call) { blits += call.dest == window.ShowPicture().hdc(); });
  window.TimerTick();
  gdi::SetBlitObserver({});
  const int W = window.ShowPicture().ScaleWidth(), H = window.ShowPicture().ScaleHeight();
  EXPECT_EQ(ScreenPixel(window, W - 1, H - 1), kRed);
  // The picture is 64 wide and sits in the right corner, so its first column is W - 64 and W - 65
  // is the nearest black one.
  EXPECT_EQ(ScreenPixel(window, W - 65, H - 1), 0u);
  EXPECT_GE(blits, 1);
  EXPECT_TRUE(state.show.slides[0][field::EffectTime].empty());  // no transition, no time
  EXPECT_FALSE(state.show.slides[0][field::OverlayTime].empty());
  OverlayPoints p = window.OverlayAt();  // mode 1: in place at the centre
  EXPECT_EQ(p.xs, p.xe);
  EXPECT_EQ(p.ys, p.ye);
  // The width of the text depends on the font, so its left edge is only checked to lie within a
  // quarter of the screen of the middle.
  EXPECT_NEAR(p.xs, W / 2, W / 4);
  window.close();
}

TEST_F(PlayerTest, TheTimerRunsTheShowUntilPointerMovesEndItAndThePointerComesBack) {
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  WriteSolidBmp(folder.path / "green.bmp", 64, 48, kGreen);
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "red.bmp"), PictureSlide(f, "green.bmp")}, 100);
  // Taken before the player makes its surfaces. The same count after ShowPlayer returns means that
  // every handle made in between was released.
  int live = gdi::LiveHandleCount();
  int bottomMoves = 0;
  // ShowPlayer does not return until the show is over, so everything that looks at or ends the
  // running show is set up beforehand and runs inside its event loop. With 100 ms per slide, 900
  // ms leaves time for row 1 to come up.
  QTimer::singleShot(900, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* player = dynamic_cast<PlayerWindow*>(w);
      if (!player || !player->isVisible()) continue;
      EXPECT_LT(user::CursorDisplayCount(), -4);
      EXPECT_GE(state.show.slides[1][field::LoadTime].size(), 1u);  // the timer reached row 1
      int bottom = player->height() - 5;
      // Eight moves 50 pixels apart, twice as many as would end the show anywhere else on the
      // picture.
      for (int x = 10; x < 400; x += 50) MoveOver(player->ShowPicture(), x, bottom), ++bottomMoves;
      EXPECT_TRUE(player->isVisible());  // moves along the bottom edge do not count
      Wiggle(*player);
    }
  });
  ShowPlayer(state);
  EXPECT_GT(bottomMoves, 4);
  EXPECT_TRUE(Flags().StopRequested);
  // The display count has to end well above zero, because the pointer is visible only from 0 up
  // and the show had pushed it below -4.
  EXPECT_GT(user::CursorDisplayCount(), 5);
  EXPECT_EQ(gdi::LiveHandleCount(), live);
}

TEST_F(PlayerTest, AKeyOnTheWindowItselfClosesItAtOnce) {
  ProgramState state = StateWith(folder.Prefix(), {});
  QTimer::singleShot(300, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* player = dynamic_cast<PlayerWindow*>(w); player && player->isVisible()) {
        // The key goes to the window and not to the picture inside it, so it does not pass through
        // the count of four moves: one is enough.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(player, &key);
      }
  });
  ShowPlayer(state);
  EXPECT_GT(user::CursorDisplayCount(), 5);
}

TEST_F(PlayerTest, EachPositionComposesThePictureWhereItBelongs) {
  WriteSolidBmp(folder.path / "photo.bmp", 640, 480, kGreen);
  WriteSolidBmp(folder.path / "tall.bmp", 320, 400, kGreen);
  WriteSolidBmp(folder.path / "tile.bmp", 100, 80, kGreen);
  std::string f = folder.Prefix();
  struct Case {
    const char* file;
    const char* position;
    // For Fit, Tile and Str the rectangle's origin stays at 0, 0 even when the drawn picture is
    // inset, as the tall one is by 205 columns.
    int rx, ry;                // the picture rectangle's origin
    int inX, inY, outX, outY;  // a pixel of the picture and one left black
  } cases[] = {
      {"photo.bmp", "Ctr", 192, 144, 192, 144, 191, 143}, {"photo.bmp", "BR", 384, 288, 1023, 767, 383, 287},
      {"photo.bmp", "TR", 384, 0, 1023, 0, 383, 480},     {"photo.bmp", "BL", 0, 288, 0, 767, 640, 767},
      {"tall.bmp", "Fit", 0, 0, 205, 0, 204, 0},          {"tile.bmp", "Tile", 0, 0, 1023, 767, -1, -1},
      {"tile.bmp", "Str", 0, 0, 1023, 767, -1, -1},
  };
  // Each black pixel lies just past the picture's edge, so an error of one pixel shows: centred,
  // the photo starts at 192, 144 and 191, 143 must be black. A negative outX marks the cases that
  // fill the whole screen and leave nothing black.
  for (const Case& c : cases) {
    ProgramState state = StateWith(f, {PictureSlide(f, c.file, c.position)});
    state.show.header.UseTransitions = 0;
    PlayerWindow window(state);
    window.Load();
    // The window is loaded but never shown. Cover lays it out at a fixed size, so the expected
    // coordinates do not depend on the platform's screen.
    window.Cover(QRect(0, 0, 1024, 768));  // a known screen size
    ASSERT_EQ(window.Work().compose.width(), 1024);
    // Takes the place of the loading part of a tick: PlaceImage composes whatever picture the
    // staging surface holds.
    window.Work().staging.Adopt(picture::LoadPicture(folder.path / c.file));
    PlaceImage(window, 0);
    EXPECT_EQ(window.Picture().x, c.rx) << c.position;
    EXPECT_EQ(window.Picture().y, c.ry) << c.position;
    EXPECT_EQ(ComposePixel(window, c.inX, c.inY), kGreen) << c.position;
    if (c.outX >= 0) {
      EXPECT_EQ(ComposePixel(window, c.outX, c.outY), 0u) << c.position;
    }
  }
}

TEST_F(PlayerTest, NothingOfThePreviousSlideStaysAroundTheNextPicture) {
  WriteSolidBmp(folder.path / "photo.bmp", 640, 480, kGreen);
  WriteSolidBmp(folder.path / "tall.bmp", 320, 400, kGreen);
  WriteSolidBmp(folder.path / "wide.bmp", 2000, 80, kGreen);
  std::string f = folder.Prefix();
  struct Case {
    const char* file;
    const char* position;
    bool areaOnly;
    int inX, inY;
    std::vector<std::pair<int, int>> black;  // around the picture, on every side it leaves
  } cases[] = {
      {"photo.bmp", "Ctr", false, 500, 400, {{191, 400}, {832, 400}, {500, 143}, {500, 624}, {0, 0}, {1023, 767}}},
      {"photo.bmp", "Ctr", true, 0, 0, {{640, 100}, {100, 480}, {1023, 767}}},  // taken from the origin
      {"tall.bmp", "Fit", false, 512, 384, {{204, 384}, {820, 384}}},
      {"wide.bmp", "Tile", false, 1023, 79, {{0, 80}, {1023, 767}}},  // wider than the screen: one copy
      {"photo.bmp", "BR", false, 1023, 767, {{383, 767}, {1023, 287}, {0, 0}}},
  };
  for (const Case& c : cases) {
    Slide slide = PictureSlide(f, c.file, c.position);
    // With the area-only field the centred photo is composed at 0, 0 and not at 192, 144. Its last
    // column is then 639 and its last row 479, so 640, 100 and 100, 480 must be black.
    slide[field::ImageAreaOnly] = c.areaOnly ? "True" : "False";
    ProgramState state = StateWith(f, {slide});
    PlayerWindow window(state);
    window.Load();
    window.Cover(QRect(0, 0, 1024, 768));
    // The surface starts out white, so a black pixel found later was cleared by PlaceImage and is
    // not simply one that was never drawn on.
    gdi::PatBlt(window.Work().compose.hdc(), 0, 0, 1024, 768, gdi::WHITENESS);  // the slide before
    window.Work().staging.Adopt(picture::LoadPicture(folder.path / c.file));
    PlaceImage(window, 0);
    EXPECT_EQ(ComposePixel(window, c.inX, c.inY), kGreen) << c.file << " " << c.position;
    for (auto [x, y] : c.black) EXPECT_EQ(ComposePixel(window, x, y), 0u) << c.position << " at " << x << "," << y;
  }
}

// One slide after another in one window: where the slide before left its picture, a smaller
// one leaves black; one that covers as much (the same picture again) is placed as well.
TEST_F(PlayerTest, ASmallerPictureAfterALargerOneLeavesNothingOfItAround) {
  WriteSolidBmp(folder.path / "wide.bmp", 1024, 300, kBlue);
  WriteSolidBmp(folder.path / "tall.bmp", 320, 400, kGreen);
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "wide.bmp", "Fit"), PictureSlide(f, "tall.bmp", "Fit")});
  PlayerWindow window(state);
  window.Load();
  window.Cover(QRect(0, 0, 1024, 768));
  struct Step {
    int row;
    uint32_t centre;
    std::vector<std::pair<int, int>> black;
  } steps[] = {
      {0, kBlue, {{512, 200}, {512, 567}}},
      {1, kGreen, {{204, 384}, {820, 384}, {100, 300}, {923, 467}}},  // inside the wide one's band
      {1, kGreen, {{204, 384}, {820, 384}}},
      {0, kBlue, {{512, 200}, {512, 567}}},
  };
  // The wide picture fits at factor 1 and fills rows 234 to 533. The tall one fills columns 205 to
  // 818. The points 100, 300 and 923, 467 are inside the first and outside the second, so they
  // would still be blue if the old picture were not cleared. Row 1 comes twice to cover a picture
  // that follows one of its own size, and row 0 then returns to the wide one.
  for (const Step& s : steps) {
    window.Work().staging.Adopt(picture::LoadPicture(folder.path / state.show.slides[s.row][field::ImageFile]));
    PlaceImage(window, s.row);
    EXPECT_EQ(ComposePixel(window, 512, 384), s.centre) << "row " << s.row;
    for (auto [x, y] : s.black) EXPECT_EQ(ComposePixel(window, x, y), 0u) << "row " << s.row << " at " << x << "," << y;
  }
}

TEST_F(PlayerTest, ALargePictureShrunkToFitKeepsItsColours) {
  // Alternating black and white columns: averaged they are grey, ORed together they turn white.
  std::vector<uint32_t> stripes(2048 * 1536);
  // The width is even, so the parity of the index is the parity of the column and every row gets
  // the same stripes.
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i % 2) ? 0xFFFFFF : 0x000000;
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "none", "Fit")});
  PlayerWindow window(state);
  window.Load();
  window.Cover(QRect(0, 0, 1024, 768));
  // The picture is exactly twice the screen in both directions, so each screen pixel covers one
  // black and one white column and averages to about 127.5. The file named in the slide is not
  // read, as the bitmap is handed to the staging surface directly.
  window.Work().staging.Adopt(gdi::CreateBitmapFromPixels(2048, 1536, std::move(stripes)));
  PlaceImage(window, 0);
  uint32_t grey = ComposePixel(window, 500, 400);
  // The lowest byte is enough, since the source has only black and white.
  EXPECT_NEAR(int(grey & 0xFF), 128, 8);
}

TEST_F(PlayerTest, AMissingPictureShowsTwoCyanLinesAndTheSlideGoesOn) {
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "gone.bmp")});
  PlayerWindow window(state);
  Start(window);
  QElapsedTimer clock;
  clock.start();
  window.TimerTick();
  // A little under 3000, to leave room for the granularity of the timers.
  EXPECT_GE(clock.elapsed(), 2900);  // the message stays three seconds
  EXPECT_FALSE(state.show.slides[0][field::LoadTime].empty());
  window.close();
}

TEST_F(PlayerTest, TheMessageForAMissingPictureIsCyanOnBlack) {
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "gone.bmp")});
  PlayerWindow window(state);
  Start(window);
  int cyan = 0;
  // TimerTick does not return while the message stands, so the screen is read from a timer that
  // fires during that wait.
  QTimer::singleShot(300, [&] {
    const QImage& screen = window.ShowPicture().Surface();
    // The message is in the middle of the screen, so 40 rows from the centre down are searched. A
    // count of pixels keeps the test independent of the font.
    for (int y = screen.height() / 2; y < screen.height() / 2 + 40; ++y)
      for (int x = 0; x < screen.width(); ++x) cyan += (screen.pixel(x, y) & 0xFFFFFF) == 0x00FFFF;
    Flags().UserActive = true;  // ends the three-second wait early
  });
  window.TimerTick();
  EXPECT_GT(cyan, 100);
  window.close();
}

TEST_F(PlayerTest, APictureThatCannotBeDecodedShowsItsErrorInTheLoadingLabel) {
  // The file exists and starts with the two letters of a bitmap, but text follows where the header
  // belongs. The failure is thus one of decoding, unlike the missing file in the tests above.
  std::ofstream(folder.path / "broken.bmp") << "BM this is no bitmap";
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "broken.bmp")});
  PlayerWindow window(state);
  Start(window);
  window.TimerTick();
  EXPECT_TRUE(window.LoadingLabel().isVisible());
  EXPECT_TRUE(window.LoadingLabel().text().startsWith("Error : ")) << window.LoadingLabel().text().toStdString();
  // The label has to carry the decoder's own reason and not the general text for an error without
  // a description.
  EXPECT_NE(window.LoadingLabel().text(), "Error : Application-defined or object-defined error");
  window.close();
}

TEST_F(PlayerTest, AMessageInTheLoadingLabelLeavesTheComposedSlideAlone) {
  // The label shows errors in the middle of a slide (a missing effects library, a music file
  // that will not open); the slide composed so far must still reach the screen.
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "red.bmp")});
  PlayerWindow window(state);
  Start(window);
  window.TimerTick();
  const int cx = window.ShowPicture().ScaleWidth() / 2, cy = window.ShowPicture().ScaleHeight() / 2;
  ASSERT_EQ(ComposePixel(window, cx, cy), kRed);
  window.ShowLoadingText("Error : Error in loading DLL");
  EXPECT_EQ(ComposePixel(window, cx, cy), kRed);
  // Covering the same size again must not recreate the off-screen pictures, which would lose the
  // composed slide.
  window.Cover(window.geometry());  // laid out again at the same size
  EXPECT_EQ(ComposePixel(window, cx, cy), kRed);
  EXPECT_TRUE(window.LoadingLabel().isVisible());
  window.close();
}

TEST_F(PlayerTest, TheLoadingLabelTakesNoPointerInput) {
  // Over the label the pointer is over the picture: its moves count as moves over the picture
  // and a click there does not end the show.
  ProgramState state = StateWith(folder.Prefix(), {});
  PlayerWindow window(state);
  Start(window);
  ASSERT_TRUE(window.LoadingLabel().isVisible());
  QPoint centre = window.LoadingLabel().geometry().center();
  // childAt passes over widgets that are transparent to the mouse, so it returns the picture
  // although the label lies on top of it.
  QWidget* target = window.childAt(centre);
  EXPECT_EQ(target, &window.ShowPicture());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), window.mapToGlobal(QPointF(centre)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target ? target : &window, &press);
  EXPECT_TRUE(window.isVisible());
  window.close();
}

TEST_F(PlayerTest, AShowEndedInTheMiddleOfASlideDrawsNothingMore) {
  // The user ends the show while a slide is on its way (the moves arrive while it lets events
  // run): what is left of the slide must not animate on the closed window nor bring back the
  // off-screen pictures the close unloaded.
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  std::string f = folder.Prefix();
  enum class Moment { BeforeTheTick, WithTheCompose, WithTheFlightsCompose, WithAFlightFrame };
  struct Case {
    const char* when;
    Moment moment;  // the moves are posted then and arrive at the next events run
  } cases[] = {{"before the picture loads", Moment::BeforeTheTick},
               {"before the transition", Moment::WithTheCompose},
               {"before the flight", Moment::WithTheFlightsCompose},
               {"during the flight", Moment::WithAFlightFrame}};
  for (const Case& c : cases) {
    ResetFlags();
    std::vector<Slide> slides = {PictureSlide(f, "red.bmp", "Ctr", "44")};
    slides[0][field::OverlayText] = "Goodbye";
    ProgramState state = StateWith(f, slides);
    state.show.header.UseOverlay = -1;
    PlayerWindow window(state);
    Start(window);
    // Both handles are taken before the tick because the close unloads the off-screen pictures,
    // and the observer still has to recognise them by value.
    const gdi::HDC screen = window.ShowPicture().hdc(), compose = window.Work().compose.hdc();
    // Posted and not sent: the moves wait in the queue until the player itself lets events run, as
    // real ones would. The queue owns the events and deletes them.
    auto postMoves = [&] {
      for (int i = 1; i <= 4; ++i) {
        QPointF at(40.0 * i, 40.0 * i);
        QCoreApplication::postEvent(&window.ShowPicture(),
                                    new QMouseEvent(QEvent::MouseMove, at, window.ShowPicture().mapToGlobal(at),
                                                    Qt::NoButton, Qt::NoButton, Qt::NoModifier));
      }
    };
    // In the first case the moves are queued before the tick, so the observer must not post a
    // second set.
    bool posted = c.moment == Moment::BeforeTheTick;
    if (posted) postMoves();
    int lateDrawing = 0;
    // Blits serve as the marks of how far the slide has come. The flight flag tells the composing
    // of the slide from the composing of the flying text, as both draw on the same surface.
    gdi::SetBlitObserver([&](const gdi::BlitCall& call) {
      if (call.dest == screen && !window.isVisible()) ++lateDrawing;
      bool now = (c.moment == Moment::WithTheCompose && call.dest == compose && !window.FlightFlag()) ||
                 (c.moment == Moment::WithTheFlightsCompose && call.dest == compose && window.FlightFlag()) ||
                 (c.moment == Moment::WithAFlightFrame && call.dest == screen && window.FlightFlag());
      // Only the first blit of the wanted moment posts the moves.
      if (posted || !now) return;
      posted = true;
      postMoves();
    });
    window.TimerTick();
    gdi::SetBlitObserver({});
    // Without this the case could pass although its moment never came.
    EXPECT_TRUE(posted) << c.when;
    EXPECT_FALSE(window.isVisible()) << c.when;
    EXPECT_EQ(lateDrawing, 0) << c.when;
    // The surfaces are gone after the close, and a step of the slide that still ran would have
    // made them again.
    EXPECT_FALSE(window.HasWorkSurface()) << c.when;
  }
}

// Five pointer moves over the picture, queued when `ms` milliseconds have passed: they come in
// only where events run. Sets `queued` then.
void QueueMovesAfter(PlayerWindow& window, int ms, bool& queued) {
  // The window is the timer's context object, so the call is dropped if the window is destroyed
  // first. The flag is held by reference and has to outlive the tick.
  QTimer::singleShot(ms, &window, [&window, &queued] {
    for (int i = 1; i <= 5; ++i) {
      QPointF at(50.0 * i, 40.0 * i);
      QCoreApplication::postEvent(&window.ShowPicture(),
                                  new QMouseEvent(QEvent::MouseMove, at, window.ShowPicture().mapToGlobal(at),
                                                  Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    }
    queued = true;
  });
}

TEST_F(PlayerTest, MovesDuringALongTransitionEndTheShowWithinHalfASecond) {
  // Random blocks of one pixel at 1024 x 768: hundreds of thousands of frames.
  WriteSolidBmp(folder.path / "red.bmp", 1024, 768, kRed);
  std::string f = folder.Prefix();
  Slide slide = PictureSlide(f, "red.bmp", "Ctr", "53");
  slide[field::EffectGrain] = "1";
  slide[field::EffectDelay] = "32767";
  ProgramState state = StateWith(f, {slide});
  PlayerWindow window(state);
  Start(window);
  // Fixes the size after the start, so that the picture covers the screen exactly and the pixel
  // count below has a known total.
  window.Cover(QRect(0, 0, 1024, 768));
  bool queued = false;
  QElapsedTimer tick;
  tick.start();
  QueueMovesAfter(window, 300, queued);
  window.TimerTick();
  ASSERT_TRUE(queued) << "no event ran during the transition";
  // The tick began 300 ms before the moves, so the sum allows the player 500 ms to react and
  // return.
  EXPECT_LT(tick.elapsed(), 300 + 500) << "the show went on after the moves";
  EXPECT_FALSE(window.isVisible());
  const QImage& screen = window.ShowPicture().Surface();
  int red = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) red += (screen.pixel(x, y) & 0xFFFFFF) == kRed;
  // More than no red and less than all 786432 pixels shows that the transition was cut off under
  // way, neither skipped nor finished. The surface can still be read after the close.
  EXPECT_GT(red, 0) << "the transition had begun";
  EXPECT_LT(red, 1024 * 768) << "the transition ran to its end";
}

TEST_F(PlayerTest, MovesDuringASlowPictureEndTheShowWithinHalfASecondAndDropThePicture) {
  WriteSlowPng(folder.path / "slow.png", 8000, 8000);
  QElapsedTimer decoding;
  decoding.start();
  // Decoded once only to time it. The tick below has to return within 700 ms, which says something
  // only if the whole decode takes clearly longer; below 1200 ms the test is skipped.
  DecodeSlidePicture(folder.path / "slow.png");
  const qint64 alone = decoding.elapsed();
  if (alone < 1200) GTEST_SKIP() << "the picture decodes in " << alone << " ms here, too fast to move during it";

  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "slow.png", "Fit", "1")});
  PlayerWindow window(state);
  Start(window);
  const gdi::HDC screen = window.ShowPicture().hdc();
  int screenBlits = 0;
  // Any copy to the screen during the tick would mean that the picture was drawn although the show
  // had ended.
  gdi::SetBlitObserver([&](const gdi::BlitCall& call) { screenBlits += call.dest == screen; });
  bool queued = false;
  QElapsedTimer tick;
  tick.start();
  // The flag turns true only if events run while the picture decodes, so it also proves that the
  // window stays responsive.
  QueueMovesAfter(window, 200, queued);
  window.TimerTick();
  gdi::SetBlitObserver({});
  ASSERT_TRUE(queued) << "no event ran during the decoding";
  EXPECT_LT(tick.elapsed(), 200 + 500) << "the show waited for the picture";
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(screenBlits, 0) << "the dropped picture was drawn";
}

TEST(SlidePictureTest, MetafilesByNameOrContentDecodeOnTheWindowThread) {
  // Metafiles draw through the raster layer, which belongs to the window thread; the rest may
  // decode on a worker.
  TempFolder folder;
  struct Case {
    const char* name;
    // The explicit lengths keep the zero bytes, at which a string made from a plain literal would
    // end.
    std::string bytes;
    bool windowThread;
  } cases[] = {
      {"placeable.img", std::string("\xD7\xCD\xC6\x9A\0\0", 6), true},
      {"plain.pic", std::string("\x01\x00\x09\x00\x00\x03", 6), true},
      {"gem.dat", std::string("\xFF\xFF\x0F\x00\x01\x00", 6), true},
      {"junk.WMF", "not a metafile", true},
      {"drawing.gem", "", true},
      {"photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10", 6), false},
      {"picture.bmp", "BM\x36\0\0\0", false},
      {"short.png", "\x01", false},
  };
  // Either sign is enough: the first bytes under an unrelated extension, or the extension in any
  // letter case, even when the file holds text or nothing at all. A file of one byte is too short
  // to match by content and goes by its name.
  for (const Case& c : cases) {
    std::ofstream(folder.path / c.name, std::ios::binary) << c.bytes;
    EXPECT_EQ(MayDrawThroughGdi(folder.path / c.name), c.windowThread) << c.name;
  }
}

TEST(SlidePictureTest, PicturesScaledToTheScreenMayDecodeSmallerAndTheOthersKeepTheirSize) {
  // A photograph many times the screen, as a camera makes it (ImageMagick writes it here).
  TempFolder folder;
  const auto photo = folder.path / "photo.jpg";
  // The command fails both when the program is missing and when it cannot write the file, and the
  // test is skipped in either case.
  const std::string make = "convert -size 2600x2000 gradient:red-blue '" + photo.string() + "' 2>/dev/null";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
  struct Case {
    const char* position;
    bool reduced;
  } cases[] = {{"Fit", true}, {"Str", true}, {"Ctr", false}, {"TL", false}, {"BR", false}, {"Tile", false}};
  for (const Case& c : cases) {
    const auto decoded = DecodeSlidePicture(photo, DecodeTargetFor(c.position, 640, 480));
    // A position that scales may decode smaller, but not below the 640 x 480 target in either
    // direction, so that the later scaling never has to enlarge. The others copy pixel for pixel
    // and need all 2600 columns.
    if (c.reduced) {
      EXPECT_LT(decoded.image.width, 2600) << c.position;
      EXPECT_GE(decoded.image.width, 640) << c.position << ": still covers the screen";
      EXPECT_GE(decoded.image.height, 480) << c.position;
    } else {
      EXPECT_EQ(decoded.image.width, 2600) << c.position << " shows the picture pixel for pixel";
    }
  }
  // On a wide screen a fitted picture fills far less than the screen: it decodes smaller than a
  // stretched one, and still covers the 780 x 600 it is shown at.
  const auto fitted = DecodeSlidePicture(photo, SlideDecodeTarget(photo, "Fit", 1600, 600));
  const auto stretched = DecodeSlidePicture(photo, SlideDecodeTarget(photo, "Str", 1600, 600));
  EXPECT_LT(fitted.image.width, stretched.image.width);
  EXPECT_GE(fitted.image.width, 780);
  EXPECT_GE(fitted.image.height, 600);
  EXPECT_GE(stretched.image.width, 1600);
}

TEST_F(PlayerTest, TypingFourDistantKeysOverThePictureEndsTheShow) {
  ProgramState state = StateWith(folder.Prefix(), {});
  PlayerWindow window(state);
  Start(window);
  for (Qt::Key key : {Qt::Key_A, Qt::Key_A, Qt::Key_B, Qt::Key_E, Qt::Key_I}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window.ShowPicture(), &press);
  }
  EXPECT_TRUE(window.isVisible());  // A, E and I count; the repeated A and the B do not
  QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier);
  QCoreApplication::sendEvent(&window.ShowPicture(), &press);
  EXPECT_FALSE(window.isVisible());
  EXPECT_GT(user::CursorDisplayCount(), 5);
}

TEST_F(PlayerTest, WaitSecondsReturnsAtOnceWhenItMustAndEarlyWhenTheUserIsActive) {
  struct Case {
    bool stop, busy;
    double seconds;
  } immediate[] = {{true, false, 2}, {false, true, 2}, {false, false, 0}, {false, false, -1}};
  // A requested stop, a wait already in progress, and a time of zero or less each make the call
  // return without waiting. The flags are reset on every turn so that one case does not decide the
  // next.
  for (const Case& c : immediate) {
    Flags() = PlayerFlags{};
    Flags().StopRequested = c.stop;
    Flags().WaitBusy = c.busy;
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(c.seconds);
    EXPECT_LT(clock.elapsed(), 100);
  }
  Flags() = PlayerFlags{};
  QTimer::singleShot(150, [] { Flags().UserActive = true; });
  QElapsedTimer clock;
  clock.start();
  WaitSeconds(5);
  EXPECT_LT(clock.elapsed(), 1000);
  // Qt's default timers may fire up to 5 percent early, so 150 ms can come at about 143.
  EXPECT_GE(clock.elapsed(), 140);

  // A refused password clears the user's activity and the show goes on: its next wait (the
  // three seconds of a missing picture's message) is a whole wait again.
  EXPECT_FALSE(Flags().WaitBusy);
  Flags().UserActive = false;
  clock.restart();
  WaitSeconds(0.3);
  EXPECT_GE(clock.elapsed(), 250);
}

TEST(ZephyraTest, AMissingLibraryRaisesTheLoadErrorInsteadOfCrashing) {
  // Made outside the try block: a path that does not exist raises nothing here, and the error
  // comes from the first effect that needs the library.
  Zephyra missing({"/nonexistent/libzephyra2.so"});
  try {
    missing.DoEffect(0, 0, 0, 10, 10, 0, 0, 0, 8, 0, 2);
    FAIL() << "no error was raised";
  } catch (const forms::RuntimeError& e) {
    EXPECT_EQ(e.number(), 48);
  }
  EXPECT_FALSE(missing.LoadError().empty());
}

class MusicTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The observer writes into this fixture's list, so TearDown has to remove it before the
    // fixture is gone.
    mmsystem::SetCommandObserver([this](const std::string& command) { commands.push_back(command); });
  }
  void TearDown() override { mmsystem::SetCommandObserver(nullptr); }

  // Builds a show of two equal slides with music switched on. The state from StateWith has no
  // sound, so a MIDI device is marked present as well. The caller chooses the music folder and
  // whether to create the file.
  ProgramState MusicShow(bool repeat, const std::string& midiFolder) {
    WriteSolidBmp(folder.path / "red.bmp", 32, 32, kRed);
    ProgramState state =
        StateWith(folder.Prefix(), {PictureSlide(folder.Prefix(), "red.bmp"), PictureSlide(folder.Prefix(), "red.bmp")});
    state.sound.midiPresent = true;
    state.show.header.PlayMidi = -1;
    state.show.header.MidiRepeat = repeat ? -1 : 0;
    state.show.header.MidiFolder = midiFolder;
    state.show.header.MidiFile = "tune.mid";
    return state;
  }

  std::vector<std::string> commands;
};

TEST_F(MusicTest, WithRepeatTheMusicStartsAgainAtEverySlide) {
  testing::WriteTinyMidi(folder.path / "tune.mid");
  ProgramState state = MusicShow(true, folder.Prefix());
  {
    PlayerWindow window(state);
    Start(window);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], "open \"" + folder.Prefix() + "tune.mid\" type sequencer alias scrMid");
    window.TimerTick();
    window.TimerTick();
    window.close();
  }
  // The file is opened on activation and first played by the first tick. The second tick asks for
  // the mode, then stops, rewinds and plays again, and the end of the show closes the device.
  std::vector<std::string> expected = {commands[0],           "play scrMid",          "status scrMid mode",
                                       "stop scrMid",         "seek scrMid to start", "play scrMid",
                                       "close scrMid"};
  EXPECT_EQ(commands, expected);
}

TEST_F(MusicTest, WithoutRepeatOnlyMusicThatHasStoppedStartsAgain) {
  testing::WriteTinyMidi(folder.path / "tune.mid");  // one beat long
  ProgramState state = MusicShow(false, folder.Prefix());
  // A third real slide lets all three ticks below land on a slide; with two, the third would come
  // to the spare row.
  state.show.slides.insert(state.show.slides.begin(), state.show.slides[0]);
  PlayerWindow window(state);
  Start(window);
  // This query passes through the observer as well, so the list is cleared after each use, before
  // the tick whose commands are compared.
  auto mode = [] {
    char reply[33] = {};
    mmsystem::mciSendString("status scrMid mode", reply, 32, 0);
    return std::string(reply);
  };
  window.TimerTick();  // plays the music
  bool playing = mode() == "playing";
  commands.clear();
  window.TimerTick();
  // The tune is so short that it may already have ended on a slow machine. The check that a
  // playing tune is left alone applies only if it was still playing just before the tick.
  if (playing) {
    EXPECT_EQ(commands, std::vector<std::string>{"status scrMid mode"});
  }
  QElapsedTimer clock;
  clock.start();
  while (mode() != "stopped" && clock.elapsed() < 5000) RunEventsFor(20);
  ASSERT_EQ(mode(), "stopped");
  commands.clear();
  window.TimerTick();
  // No stop command is sent this time, because the music has already ended: it is only rewound and
  // played.
  EXPECT_EQ(commands, (std::vector<std::string>{"status scrMid mode", "seek scrMid to start", "play scrMid"}));
  window.close();
}

TEST_F(MusicTest, TheMusicOpensOnceWhenTheWindowIsActivatedAgainDuringItsFirstActivation) {
  testing::WriteTinyMidi(folder.path / "tune.mid");
  ProgramState state = MusicShow(false, folder.Prefix());
  PlayerWindow window(state);
  // Start is not used, because it would run the activation before the second one is in the queue.
  window.Load();
  window.show();
  // A second activation waits in the queue; the first one lets events run before it is done.
  QCoreApplication::postEvent(&window, new QEvent(QEvent::WindowActivate));
  QEvent activate(QEvent::WindowActivate);
  // The sent event is handled at once, and while its handler lets events run the posted one is
  // delivered inside it. The file must still be opened a single time.
  QCoreApplication::sendEvent(&window, &activate);
  RunEventsFor(50);
  ASSERT_TRUE(window.ShowStarted());
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const std::string& c) { return c.starts_with("open "); }),
            1);
  window.close();
}

TEST_F(MusicTest, MusicIsLookedForInTheProgramFolderAndDroppedWhenNowhere) {
  testing::WriteTinyMidi(folder.path / "tune.mid");
  // The show names a folder that does not exist, so the file can only come from the program
  // folder, which StateWith set to the temporary one.
  ProgramState found = MusicShow(false, "/no/such/folder/");
  {
    PlayerWindow window(found);
    Start(window);
  }
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], "open \"" + folder.Prefix() + "tune.mid\" type sequencer alias scrMid");
  // Drops the first show's commands, including those of its end, so that the list shows only what
  // the second one sends.
  commands.clear();
  // Now neither the show's folder nor the program folder has the file. The player then switches
  // the music off in the state itself, so the tick sends nothing either.
  std::filesystem::remove(folder.path / "tune.mid");
  ProgramState missing = MusicShow(false, folder.Prefix());
  {
    PlayerWindow window(missing);
    Start(window);
    window.TimerTick();
    window.close();
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(missing.show.header.PlayMidi, 0);
}

class PasswordTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SetPassword(settings, "Open Sesame");
  }

  // Runs `answer` on the prompt once it is open.
  static void WhenPromptOpens(std::function<void(PasswordPrompt&)> answer, int delay = 100) {
    // AskPassword blocks until the prompt closes, so the answer has to be scheduled before the
    // call. It is captured by value because this function returns long before it runs.
    QTimer::singleShot(delay, [answer] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* prompt = dynamic_cast<PasswordPrompt*>(w); prompt && prompt->isVisible()) return answer(*prompt);
      ADD_FAILURE() << "no password prompt is open";
    });
  }

  Settings settings;
};

TEST_F(PasswordTest, OutcomesOfThePrompt) {
  WhenPromptOpens([](PasswordPrompt& p) {
    EXPECT_EQ(p.Entry().style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &p.Entry()), '-');
    p.Entry().setText("Open Sesame");
    // Enter in the entry field confirms like the OK button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&p.Entry(), &enter);
  });
  EXPECT_TRUE(AskPassword(settings));

  WhenPromptOpens([this](PasswordPrompt& p) {
    EXPECT_EQ(p.Message().text().toStdString(), settings.PwdMessage1);
    p.Entry().setText("open sesame");  // letter case counts
    p.OkButton().click();
    // A wrong password does not close the prompt but changes its message, and the same call to
    // AskPassword can still succeed with the next try.
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.Message().text().toStdString(), settings.PwdMessage2);
    EXPECT_EQ(p.Entry().text(), "open sesame");  // the text stays for another try
    p.Entry().setText("Open Sesame");
    p.OkButton().click();
  });
  EXPECT_TRUE(AskPassword(settings));

  WhenPromptOpens([](PasswordPrompt& p) {
    p.Entry().setText("Open Sesame");
    // Cancel refuses even with the right password in the field.
    p.CancelButton().click();
  });
  EXPECT_FALSE(AskPassword(settings));

  QElapsedTimer clock;
  clock.start();
  // The second argument is a limit in milliseconds, and running out counts as a refusal.
  EXPECT_FALSE(AskPassword(settings, 200));  // nobody answers: the prompt closes by itself
  EXPECT_GE(clock.elapsed(), 190);
}

TEST_F(PasswordTest, AWrongPasswordReturnsToTheShowAndTheRightOneEndsIt) {
  WriteSolidBmp(folder.path / "red.bmp", 64, 48, kRed);
  std::string f = folder.Prefix();
  ProgramState state = StateWith(f, {PictureSlide(f, "red.bmp")});
  state.settings = settings;
  state.settings.PwdEnabled = -1;
  PlayerWindow window(state);
  Start(window);
  window.TimerTick();

  WhenPromptOpens([](PasswordPrompt& p) {
    EXPECT_GT(user::CursorDisplayCount(), 5);  // the pointer shows while the prompt asks
    p.Entry().setText("wrong");
    p.OkButton().click();
    // The wrong entry leaves the prompt open, so Cancel is what returns control to the show.
    p.CancelButton().click();
  });
  // The fourth move opens the prompt from inside its own handler. Wiggle therefore returns only
  // when the prompt has been answered, and the checks below see the show as it goes on.
  Wiggle(window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(Flags().StopRequested);
  EXPECT_FALSE(Flags().UserActive);
  // The pointer, shown for the prompt, has to be hidden again for the rest of the show.
  EXPECT_LE(user::CursorDisplayCount(), -5);
  const int cx = window.ShowPicture().ScaleWidth() / 2, cy = window.ShowPicture().ScaleHeight() / 2;
  EXPECT_EQ(ScreenPixel(window, cx, cy), kRed);  // repainted from the composed slide

  WhenPromptOpens([](PasswordPrompt& p) {
    p.Entry().setText("Open Sesame");
    p.OkButton().click();
  });
  // The refusal started a new count, so four full moves are needed again. They begin at 260, 20,
  // far from the last point at 160, 160, so the first one counts too.
  for (int i = 1; i <= 4; ++i) MoveOver(window.ShowPicture(), 300 - 40 * i, 20 * i);  // a new run of moves
  EXPECT_FALSE(window.isVisible());
  EXPECT_GT(user::CursorDisplayCount(), 5);
}

}  // namespace
}  // namespace saver
