// The window half of the forms run time, under Qt's offscreen platform.
#include <forms/widgets/application.h>
#include <forms/widgets/desktop.h>
#include <forms/widgets/form_timer.h>
#include <forms/widgets/keys.h>
#include <forms/widgets/memory_picture.h>
#include <forms/widgets/modal.h>
#include <forms/widgets/picture_box.h>

#include <gdi/surface.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// Counts paint events and still lets the base class paint, so a test can tell whether a present
// painted without any event loop running.
class CountingBox : public forms::PictureBox {
public:
  int paints = 0;

protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    forms::PictureBox::paintEvent(event);
  }
};

// Reads the box's surface, not the screen, and drops the top byte. The result is 0xRRGGBB while a
// COLORREF keeps red in the low byte, so gdi::RGB(255, 0, 0) comes back as 0xFF0000.
uint32_t PixelAt(const forms::PictureBox& box, int x, int y) { return box.Surface().pixel(x, y) & 0xFFFFFF; }

// FillRect leaves out the right and bottom edges: {10, 10, 20, 20} colours pixels 10 to 19. The
// brush is deleted on each call so that no handle is left behind.
void FillOn(gdi::HDC hdc, gdi::RECT rect, gdi::COLORREF color) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::FillRect(hdc, &rect, brush);
  gdi::DeleteObject(brush);
}

// Turns the event loop until the time is up. It can run longer, since the clock is looked at only
// between calls and a handler may take its time.
void RunEventsFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) forms::DoEvents();
}

class WidgetsTest : public ::testing::Test {
protected:
  void SetUp() override { forms::EnsureApplication(); }
};

TEST_F(WidgetsTest, DrawingOnTheBoxDcIsPaintedBeforeTheCallReturns) {
  CountingBox box;
  box.resize(64, 48);
  box.show();
  forms::DoEvents();
  // Taken after the paints that showing the box caused, so only the fill below can raise the
  // count.
  int before = box.paints;
  FillOn(box.hdc(), {10, 10, 20, 20}, gdi::RGB(255, 0, 0));
  EXPECT_GT(box.paints, before);  // no event ran in between: the present painted at once
  EXPECT_EQ(PixelAt(box, 15, 15), 0xFF0000u);
  EXPECT_EQ(PixelAt(box, 5, 5), 0x000000u);
}

TEST_F(WidgetsTest, DrawingLetsEventsRunOnlyWhereAskedAndAtMostEveryInterval) {
  forms::PictureBox box;
  box.resize(64, 48);
  box.show();
  forms::DoEvents();
  int ran = 0;
  // A zero timer fires only when the event loop turns, so the counter tells whether the drawing
  // call itself ran events.
  auto queueEvent = [&] { QTimer::singleShot(0, qApp, [&] { ++ran; }); };
  auto drawAfterQueueing = [&] {
    queueEvent();
    FillOn(box.hdc(), {0, 0, 8, 8}, gdi::RGB(0, 0, 255));
  };

  drawAfterQueueing();
  EXPECT_EQ(ran, 0) << "a box that did not ask for it runs no events while drawing";
  EXPECT_FALSE(gdi::DrawingStopRequested(box.hdc()));
  // The event queued above is still waiting; it is run and the counter cleared, or the next check
  // would count two.
  forms::DoEvents();
  ran = 0;

  bool stop = false;
  box.LetEventsRunWhileDrawing(0, [&] { return stop; });
  drawAfterQueueing();
  EXPECT_EQ(ran, 1) << "the event ran inside the drawing call";
  stop = true;
  EXPECT_TRUE(gdi::DrawingStopRequested(box.hdc()));

  box.LetEventsRunWhileDrawing(60000, [&] { return stop; });
  drawAfterQueueing();
  EXPECT_EQ(ran, 1) << "within the interval the present only paints";
  // Runs the event that the interval held back. It refers to a local of this test but is tied to
  // the application, so it must not outlive the test.
  forms::DoEvents();

  // The stop variable is still true here; an empty function takes the question away, and the
  // answer becomes false.
  box.LetEventsRunWhileDrawing(0, {});
  EXPECT_FALSE(gdi::DrawingStopRequested(box.hdc()));
}

TEST_F(WidgetsTest, ResizeKeepsTheDrawingAndTheDcFollows) {
  forms::PictureBox box;
  box.resize(40, 30);
  FillOn(box.hdc(), {0, 0, 10, 10}, gdi::RGB(0, 255, 0));
  box.resize(200, 100);
  box.SyncSurface();  // hidden: no resize event yet
  EXPECT_EQ(box.ScaleWidth(), 200);
  EXPECT_EQ(box.ScaleHeight(), 100);
  EXPECT_EQ(PixelAt(box, 5, 5), 0x00FF00u);
  // This rectangle lies wholly outside the old 40 x 30 surface, so it can only show if the same DC
  // now draws on the larger one.
  FillOn(box.hdc(), {150, 80, 160, 90}, gdi::RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(box, 155, 85), 0x0000FFu);
}

TEST_F(WidgetsTest, AssignedPictureLandsAtTheOriginOnTheBackColour) {
  forms::PictureBox box;
  box.resize(50, 50);
  box.SetBackColor(gdi::RGB(0, 0, 128));
  // Bitmap pixels are 0xRRGGBB, so this is yellow. The picture covers 0 to 9 both ways: (9, 9) is
  // its last pixel and (10, 10) the first of the back colour.
  std::vector<uint32_t> pixels(10 * 10, 0xFFFF00);
  gdi::HBITMAP picture = gdi::CreateBitmapFromPixels(10, 10, std::move(pixels));
  box.SetPicture(picture);
  EXPECT_EQ(PixelAt(box, 9, 9), 0xFFFF00u);
  EXPECT_EQ(PixelAt(box, 10, 10), 0x000080u);
  box.SetPicture(0);
  EXPECT_EQ(PixelAt(box, 9, 9), 0x000080u);
  // The picture still belongs to the test, which deletes it only after the box has let go of it.
  gdi::DeleteObject(picture);
}

TEST_F(WidgetsTest, TextIsMeasuredAndPrintedInTheChosenFont) {
  forms::PictureBox box;
  box.resize(300, 60);
  box.SetFontFace("Arial", 12);
  gdi::SIZE small = box.TextSize("Lumivane");
  box.SetFontFace("Arial", 24);
  gdi::SIZE large = box.TextSize("Lumivane");
  EXPECT_GT(small.cx, 0);
  // Twice the font size should give twice the width; a fifth of the small width is allowed for
  // rounding of the glyphs.
  EXPECT_NEAR(large.cx, 2 * small.cx, small.cx / 5);
  EXPECT_GT(large.cy, small.cy);
  box.SetForeColor(gdi::RGB(0, 255, 255));
  box.PrintAt(0, 0, "Lumivane");
  // Only pixels of exactly the text colour count, so smoothed edges are left out and the bound
  // below is kept low.
  int lit = 0;
  for (int y = 0; y < large.cy; ++y)
    for (int x = 0; x < large.cx; ++x) lit += PixelAt(box, x, y) == 0x00FFFFu;
  EXPECT_GT(lit, 50);
}

TEST_F(WidgetsTest, MemoryPictureAdoptsABitmapAndFreesEveryHandle) {
  // The inner block destroys the picture before the handles are counted again. The adopted bitmap
  // is never kept by the test, so the picture has to free it, along with what the last Resize
  // made.
  int live = gdi::LiveHandleCount();
  {
    forms::MemoryPicture picture;
    picture.Resize(30, 20);
    EXPECT_EQ(gdi::GetPixel(picture.hdc(), 29, 19), gdi::RGB(0, 0, 0));
    picture.Adopt(gdi::CreateBitmapFromPixels(4, 3, std::vector<uint32_t>(12, 0x102030)));
    EXPECT_EQ(picture.width(), 4);
    EXPECT_EQ(gdi::GetPixel(picture.hdc(), 3, 2), gdi::RGB(0x10, 0x20, 0x30));
    picture.Release();
    EXPECT_EQ(picture.width(), 0);
    picture.Resize(8, 8);
  }
  EXPECT_EQ(gdi::LiveHandleCount(), live);
}

TEST_F(WidgetsTest, TimerRefusesIntervalsOutsideTheOldLimits) {
  forms::FormTimer timer;
  EXPECT_TRUE(timer.SetInterval(65535));
  EXPECT_FALSE(timer.SetInterval(65536));
  EXPECT_FALSE(timer.SetInterval(-1));
  // A refused interval leaves the last accepted one in place.
  EXPECT_EQ(timer.Interval(), 65535);
  int fired = 0;
  timer.onTimer = [&] { ++fired; };
  ASSERT_TRUE(timer.SetInterval(0));
  timer.SetEnabled(true);
  RunEventsFor(60);
  EXPECT_EQ(fired, 0);  // an interval of 0 never fires
}

TEST_F(WidgetsTest, TimerExpiryDuringItsHandlerIsHeldNotNested) {
  forms::FormTimer timer;
  int depth = 0, deepest = 0, fired = 0;
  timer.onTimer = [&] {
    ++fired;
    // Depth is the number of handler calls running at once; a nested expiry would make the deepest
    // 2.
    deepest = std::max(deepest, ++depth);
    if (fired == 1) RunEventsFor(80);  // several intervals pass while events run
    --depth;
  };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  // The first handler starts after about 10 ms and runs events for 80, so little of the 95 is left
  // for a second call unless the held expiry is delivered.
  RunEventsFor(95);
  timer.SetEnabled(false);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(fired, 2);  // the held expiry came right after the first handler
}

TEST_F(WidgetsTest, ModalShowReturnsWhenTheWindowIsHidden) {
  QWidget window;
  // Nothing turns the event loop before ShowModal, so this timer can fire only inside the modal
  // loop, which has to run events to end at all.
  QTimer::singleShot(30, &window, [&] { window.hide(); });
  QElapsedTimer clock;
  clock.start();
  forms::ShowModal(window);
  EXPECT_FALSE(window.isVisible());
  EXPECT_GE(clock.elapsed(), 25);
}

TEST_F(WidgetsTest, PointerIsBlankWhileTheDisplayCountIsBelowZero) {
  // The display count goes -1, -2, -1, 0, and the pointer returns only at 0. The override cursor
  // belongs to the whole application, so the calls must balance before the next test.
  user::ShowCursor(false);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  user::ShowCursor(false);
  user::ShowCursor(true);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  user::ShowCursor(true);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WidgetsTest, LettingEventsRunDispatchesTheUserQueue) {
  int seen = 0;
  user::HWND window = user::CreateWindowHandle([&](user::HWND, user::UINT message, user::WPARAM, user::LPARAM) {
    if (message == user::WM_USER) ++seen;
    return user::LRESULT{0};
  });
  // Posting only queues. Both equal messages must arrive, not merged into one, and not before
  // DoEvents.
  user::PostMessage(window, user::WM_USER, 0, 0);
  user::PostMessage(window, user::WM_USER, 0, 0);
  forms::DoEvents();
  EXPECT_EQ(seen, 2);
  user::DestroyWindow(window);
}

TEST_F(WidgetsTest, DesktopIsBlackOfTheScreenSizeWhereItCannotBeGrabbed) {
  QImage desktop = forms::GrabDesktop();
  EXPECT_EQ(desktop.size(), QGuiApplication::primaryScreen()->geometry().size());
  EXPECT_EQ(desktop.pixel(0, 0) & 0xFFFFFF, 0u);
  // Puts the picture where the desktop window's DC reads it, black here as the grab was.
  forms::PublishDesktopPicture();
  gdi::HDC screen = gdi::GetDC(gdi::GetDesktopWindow());
  EXPECT_EQ(gdi::GetPixel(screen, 1, 1), gdi::RGB(0, 0, 0));
  gdi::ReleaseDC(gdi::GetDesktopWindow(), screen);
}

// Needs no fixture, as the mapping works on numbers alone. Letters and digits map to their ASCII
// codes, function keys count up from 0x70 (F13 is 0x70 + 12), and an unknown key gives 0.
TEST(KeysTest, QtKeysBecomeVirtualKeyCodes) {
  struct Case {
    int qt, vk;
  } cases[] = {{Qt::Key_A, 'A'},        {Qt::Key_Z, 'Z'},         {Qt::Key_5, '5'},
               {Qt::Key_Shift, 0x10},   {Qt::Key_Left, 0x25},     {Qt::Key_Escape, 0x1B},
               {Qt::Key_F1, 0x70},      {Qt::Key_Enter, 0x0D},    {Qt::Key_unknown, 0},
               {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Comma, 0xBC},   {Qt::Key_Slash, 0xBF},
               {Qt::Key_CapsLock, 0x14}, {Qt::Key_F13, 0x7C}};
  for (const Case& c : cases) EXPECT_EQ(forms::VirtualKeyFromQt(c.qt), c.vk) << c.qt;

  // Keypad keys are keys of their own, not the digits and signs of the main block.
  EXPECT_EQ(forms::VirtualKeyFromQt(Qt::Key_7, true), 0x67);
  // The same Qt key gives 0x60 + 7 = 0x67 on the keypad and the character code here, so callers
  // must pass on where the key sits.
  EXPECT_EQ(forms::VirtualKeyFromQt(Qt::Key_7, false), '7');
  EXPECT_EQ(forms::VirtualKeyFromQt(Qt::Key_Minus, true), 0x6D);
  EXPECT_EQ(forms::VirtualKeyFromQt(Qt::Key_Minus, false), 0xBD);
}

}  // namespace
