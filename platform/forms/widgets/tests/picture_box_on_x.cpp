// Picture boxes on a real X server (run under xvfb-run): what a present sends is what the server
// shows, also after another window uncovered it, and a widget above the box keeps its pixels.
#include <forms/widgets/application.h>
#include <forms/widgets/picture_box.h>
#include <gdi/gdi.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <functional>

// Last: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace forms {
namespace {

Display* ServerDisplay() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// The pixel the server shows at (x, y) of the top-level widget's window, as 0xRRGGBB.
unsigned long ServerPixel(QWidget& top, int x, int y) {
  Display* display = ServerDisplay();
  XSync(display, False);
  XImage* image = XGetImage(display, top.winId(), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

void Fill(PictureBox& box, int x, int y, int w, int h, gdi::COLORREF color) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
  gdi::HGDIOBJ old = gdi::SelectObject(box.hdc(), brush);
  gdi::PatBlt(box.hdc(), x, y, w, h, gdi::PATCOPY);
  gdi::SelectObject(box.hdc(), old);
  gdi::DeleteObject(brush);
}

class PictureBoxOnX : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !ServerDisplay())
      GTEST_SKIP() << "not on an X server";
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
  EXPECT_EQ(ServerPixel(box, 20, 20), 0xFF0000ul);
  EXPECT_EQ(ServerPixel(box, 200, 200), 0x0000FFul);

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
  EXPECT_EQ(ServerPixel(box, 20, 20), 0xFF0000ul) << "an expose showed an older frame";
  EXPECT_EQ(ServerPixel(box, 200, 200), 0x0000FFul);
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
  EXPECT_EQ(ServerPixel(window, 120, 120), 0x00FF00ul) << "the present painted over the label";
  EXPECT_EQ(ServerPixel(window, 10, 10), 0xFF0000ul);
  label->hide();
  DoEvents();
  Fill(*box, 0, 0, 320, 240, gdi::RGB(0, 0, 255));
  EXPECT_EQ(ServerPixel(window, 120, 120), 0x0000FFul);
}

}  // namespace
}  // namespace forms
