// Picture boxes on a real X server (run under xvfb-run): what a present sends is what the server
// shows, also after another window uncovered it and after many quick frames, and a widget above
// the box keeps its pixels.
#include <forms/widgets/application.h>
#include <forms/widgets/memory_picture.h>
#include <forms/widgets/picture_box.h>
#include <gdi/gdi.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

// Last: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace forms {
namespace {

Display* ServerDisplay() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// The pixel the server shows at (x, y) of the top-level widget's window, as 0xRRGGBB, once it
// has what the box presented.
unsigned long ServerPixel(PictureBox& box, QWidget& top, int x, int y) {
  box.WaitUntilShown();
  Display* display = ServerDisplay();
  XSync(display, False);
  XImage* image = XGetImage(display, top.winId(), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// How many pixels of the box's window the server shows otherwise than `expected` holds.
int PixelsOff(PictureBox& box, const QImage& expected) {
  Display* display = ServerDisplay();
  XSync(display, False);
  XImage* image = XGetImage(display, box.winId(), 0, 0, unsigned(expected.width()), unsigned(expected.height()),
                            AllPlanes, ZPixmap);
  if (!image) return -1;
  int off = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      off += (XGetPixel(image, x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return off;
}

// How many pixels of the box's window the server shows otherwise than the box's surface holds.
int PixelsOffTheSurface(PictureBox& box) {
  box.WaitUntilShown();
  return PixelsOff(box, box.Surface());
}

void Fill(PictureBox& box, int x, int y, int w, int h, gdi::COLORREF color) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::HGDIOBJ old = gdi::SelectObject(box.hdc(), brush);
  gdi::PatBlt(box.hdc(), x, y, w, h, gdi::PATCOPY);
  gdi::SelectObject(box.hdc(), old);
  gdi::DeleteObject(brush);
}

gdi::COLORREF ColourOf(int round, int part) { return gdi::RGB(round * 37 % 256, part * 11 % 256, 255 - round); }

// A whole frame copied onto the box from a picture of stripes 16 rows high, each of its own
// colour: a copy this large goes to the server in bands as it is drawn.
void CopyFrame(PictureBox& box, int round) {
  MemoryPicture frame;
  frame.Resize(box.width(), box.height());
  for (int y = 0; y < box.height(); y += 16) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(ColourOf(round, y / 16));
    gdi::HGDIOBJ old = gdi::SelectObject(frame.hdc(), brush);
    gdi::PatBlt(frame.hdc(), 0, y, box.width(), 16, gdi::PATCOPY);
    gdi::SelectObject(frame.hdc(), old);
    gdi::DeleteObject(brush);
  }
  gdi::BitBlt(box.hdc(), 0, 0, box.width(), box.height(), frame.hdc(), 0, 0, gdi::SRCCOPY);
}

class PictureBoxOnX : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !ServerDisplay())
      GTEST_SKIP() << "not on an X server";
  }
  // Shows the box as a frameless top-level window at the screen's corner, as the player's screen.
  static bool ShowFrameless(PictureBox& box, int width, int height) {
    box.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    box.setGeometry(0, 0, width, height);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) return false;
    DoEvents();
    return true;
  }
};

TEST_F(PictureBoxOnX, WhatIsDrawnReachesTheServerAndSurvivesBeingCovered) {
  PictureBox box;
  box.setGeometry(40, 40, 320, 240);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // Drawn with no events running, as a transition draws its frames.
  Fill(box, 0, 0, 320, 240, gdi::RGB(0, 0, 255));
  Fill(box, 10, 10, 50, 40, gdi::RGB(255, 0, 0));
  EXPECT_EQ(ServerPixel(box, box, 20, 20), 0xFF0000ul);
  EXPECT_EQ(ServerPixel(box, box, 200, 200), 0x0000FFul);

  // Another window over it and away again: the server asks for the pixels once more.
  QWidget cover;
  cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  cover.setGeometry(0, 0, 400, 300);
  cover.setStyleSheet(QStringLiteral("background: green"));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  cover.hide();
  for (int i = 0; i < 10; ++i) {
    QTest::qWait(20);
    DoEvents();
  }
  EXPECT_EQ(ServerPixel(box, box, 20, 20), 0xFF0000ul) << "an expose showed an older frame";
  EXPECT_EQ(ServerPixel(box, box, 200, 200), 0x0000FFul);
}

TEST_F(PictureBoxOnX, AWidgetAboveTheBoxKeepsItsPixels) {
  QWidget window;
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.setGeometry(40, 40, 320, 240);
  auto* box = new PictureBox(&window);
  box->setGeometry(0, 0, 320, 240);
  auto* label = new QLabel(&window);
  label->setStyleSheet(QStringLiteral("background: rgb(0, 255, 0)"));
  label->setGeometry(100, 100, 60, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  DoEvents();
  Fill(*box, 0, 0, 320, 240, gdi::RGB(255, 0, 0));
  EXPECT_EQ(ServerPixel(*box, window, 120, 120), 0x00FF00ul) << "the present painted over the label";
  EXPECT_EQ(ServerPixel(*box, window, 10, 10), 0xFF0000ul);
  label->hide();
  DoEvents();
  Fill(*box, 0, 0, 320, 240, gdi::RGB(0, 0, 255));
  EXPECT_EQ(ServerPixel(*box, window, 120, 120), 0x0000FFul);
}

// The server does nothing for others for a while (a busy server): another client grabs it and
// lets go from a thread of its own.
class BusyServer {
public:
  explicit BusyServer(std::chrono::milliseconds busyFor) : display_(XOpenDisplay(DisplayString(ServerDisplay()))) {
    if (!display_) return;
    XGrabServer(display_);
    XSync(display_, False);
    release_ = std::thread([this, busyFor] {
      std::this_thread::sleep_for(busyFor);
      XUngrabServer(display_);
      XSync(display_, False);
    });
  }
  ~BusyServer() {
    if (release_.joinable()) release_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool Busy() const { return display_ != nullptr; }

private:
  Display* display_;
  std::thread release_;
};

TEST_F(PictureBoxOnX, WhatIsSentWhileTheServerIsBusyArrivesAsItWasDrawn) {
  PictureBox box;
  ASSERT_TRUE(ShowFrameless(box, 640, 480));
  Fill(box, 0, 0, 640, 480, gdi::RGB(0, 0, 0));
  box.WaitUntilShown();
  {
    BusyServer busy(std::chrono::milliseconds(300));
    ASSERT_TRUE(busy.Busy());
    // A stripe, then more than the shared memory holds of other rectangles while the first is
    // still waiting for the server.
    Fill(box, 0, 0, 40, 480, gdi::RGB(255, 0, 0));
    for (int i = 0; i < 8; ++i) Fill(box, 40, 0, 600, 400, gdi::RGB(0, i * 30, 255));
    for (int round = 0; round < 3; ++round) CopyFrame(box, round);
    Fill(box, 100, 100, 20, 20, gdi::RGB(255, 255, 0));
  }
  EXPECT_EQ(PixelsOffTheSurface(box), 0);
}

TEST_F(PictureBoxOnX, AFrameCopiedInBandsIsCopiedByTheServerBeforeTheCopyReturns) {
  // A frame that stays in the cache, and one large enough to go past it (the whole screen).
  for (const QSize size : {QSize(800, 600), QSize(1280, 1024)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    PictureBox box;
    ASSERT_TRUE(ShowFrameless(box, size.width(), size.height()));
    for (int round = 0; round < 3; ++round) {
      QImage shown;
      {
        BusyServer busy(std::chrono::milliseconds(100));
        ASSERT_TRUE(busy.Busy());
        CopyFrame(box, round);
        shown = box.Surface().copy();
        // The next frame may be drawn at once: the server must be done reading the surface.
        std::memset(const_cast<uchar*>(box.Surface().constBits()), 0x5A, size_t(box.Surface().sizeInBytes()));
      }
      EXPECT_EQ(PixelsOff(box, shown), 0) << "round " << round;
    }
  }
}

// Frames drawn back to back with no events between them, as a transition draws them; the last
// frame's window must be the surface. Small rectangles go through the shared ring (enough of
// them to wrap it several times), large ones straight from the surface, copies of whole frames in
// bands as they are drawn, and Qt paints between presents in the last case.
struct FramesCase {
  const char* name;
  std::function<void(PictureBox&, int round)> frame;
};

class QuickFrames : public PictureBoxOnX, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(QuickFrames, AllReachTheWindowInOrder) {
  PictureBox box;
  ASSERT_TRUE(ShowFrameless(box, 640, 480));
  for (int round = 0; round < 12; ++round) GetParam().frame(box, round);
  EXPECT_EQ(PixelsOffTheSurface(box), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PictureBoxOnX, QuickFrames,
    ::testing::Values(
        FramesCase{"StripesThroughTheRing",
                   [](PictureBox& box, int round) {
                     for (int i = 0; i < 64; ++i) Fill(box, i * 10, 0, 10, 480, ColourOf(round, i));
                   }},
        FramesCase{"WholeFramesWithMarksBetween",
                   [](PictureBox& box, int round) {
                     Fill(box, 0, 0, 640, 480, ColourOf(round, 0));
                     for (int i = 0; i < 8; ++i) Fill(box, round * 50, i * 60, 40, 40, ColourOf(round, i + 1));
                   }},
        FramesCase{"WholeFramesCopiedInBands",
                   [](PictureBox& box, int round) {
                     CopyFrame(box, round);
                     for (int i = 0; i < 8; ++i) Fill(box, round * 50, i * 60, 40, 40, ColourOf(round, i + 1));
                   }},
        FramesCase{"QtPaintsBetweenPresents",
                   [](PictureBox& box, int round) {
                     box.SetBackColor(ColourOf(round, 0));
                     box.Cls();
                     for (int i = 0; i < 8; ++i) Fill(box, i * 80, round * 40, 60, 30, ColourOf(round, i + 1));
                   }}),
    [](const ::testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });

// A box as wide as a common screen has rows padded past 4 KiB (the surface is the window's
// pixels in shared memory, or Qt's image without it); columns drawn down it as a column slide
// draws them, then whole frames, reach the window as they are on the surface, none of the
// padding shown.
TEST_F(PictureBoxOnX, APaddedSurfaceReachesTheWindowColumnByColumn) {
  PictureBox box;
  ASSERT_TRUE(ShowFrameless(box, 1024, 768));
  ASSERT_EQ(box.Surface().width(), 1024);
  EXPECT_NE(box.Surface().bytesPerLine() % 4096, 0);
  for (int round = 0; round < 3; ++round) {
    for (int x = 0; x < 1024; x += 8) Fill(box, x, 0, 8, 768, ColourOf(round, x / 8));
    EXPECT_EQ(PixelsOffTheSurface(box), 0) << "round " << round;
  }
  Fill(box, 0, 0, 1024, 768, gdi::RGB(10, 20, 30));
  Fill(box, 1016, 0, 8, 768, gdi::RGB(200, 0, 0));
  EXPECT_EQ(PixelsOffTheSurface(box), 0);
  EXPECT_EQ(ServerPixel(box, box, 1023, 767), 0xC80000ul);
}

}  // namespace
}  // namespace forms
