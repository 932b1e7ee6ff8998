// The full-screen previews: what they put on the screen, that a key closes them, and what they
// measure.
#include <forms/widgets/picture_box.h>
#include <preview_window.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
namespace setup = saver::setup;

namespace {

// Finds the preview among the top-level windows by its object name, and only once it is visible
// and its drawn property is true, so that no half-finished screen is looked at. It returns nullptr
// when there is none, which the tests also use to check that the preview has gone.
QWidget* OpenPreview() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == setup::kPreviewObjectName && window->isVisible() &&
        window->property(setup::kPreviewDrawnProperty).toBool())
      return window;
  return nullptr;
}

// Looks at the preview's screen when it is up, then presses a key on it.
struct CloseWithKey {
  // Create this before calling a Show function: that call returns only after the preview has
  // closed, so the timer has to be running already.
  explicit CloseWithKey(std::function<void(const QImage&)> look) : look_(std::move(look)) { Arm(); }
  void Arm() {
    // The timer fires once and is set again every 20 ms until a preview is found. It holds this,
    // so the object must stay alive and in place until closed is true.
    QTimer::singleShot(20, [this] {
      QWidget* preview = OpenPreview();
      if (!preview) return Arm();
      auto* box = preview->findChild<forms::PictureBox*>();
      // The look comes before the key, which closes the window. A copy is handed over so that the
      // image stays valid after the picture box has gone.
      if (look_ && box) look_(box->Surface().copy());
      QTest::keyClick(box ? static_cast<QWidget*>(box) : preview, Qt::Key_Space);
      closed = true;
    });
  }
  std::function<void(const QImage&)> look_;
  bool closed = false;
};

// The mask drops the alpha byte, so opaque red, 0xFFFF0000, compares equal to 0xFF0000.
QRgb Centre(const QImage& screen) { return screen.pixel(screen.width() / 2, screen.height() / 2) & 0xFFFFFF; }

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

private slots:
  void initTestCase() {
    // Each picture has a single colour, so one pixel tells which picture covers that spot. At 64
    // by 48 they are also small enough to leave the screen's corners free when not stretched.
    QImage red(64, 48, QImage::Format_RGB32), blue(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    QVERIFY(red.save(folder_.filePath("red.bmp")));
    QVERIFY(blue.save(folder_.filePath("blue.bmp")));
  }

  void picturePreviewShowsPictureInTheMiddle() {
    saver::ProgramState state;
    QImage seen;
    CloseWithKey closer([&](const QImage& screen) { seen = screen; });
    auto seconds = setup::ShowPicturePreview(nullptr, state, Path("red.bmp"));
    QVERIFY(closer.closed);
    QVERIFY(seconds && *seconds >= 0);
    QCOMPARE(Centre(seen), QRgb(0xFF0000));
    // The corner is black because the picture is shown at its own size, not stretched over the
    // screen.
    QCOMPARE(seen.pixel(0, 0) & 0xFFFFFF, QRgb(0));
    QVERIFY(!OpenPreview());
  }

  void transitionPreview_data() {
    QTest::addColumn<bool>("withPrevious");
    QTest::addColumn<QString>("position");
    QTest::newRow("from the previous picture") << true << "Ctr";
    QTest::newRow("first slide") << false << "Str";
  }
  void transitionPreview() {
    QFETCH(bool, withPrevious);
    QFETCH(QString, position);
    saver::ProgramState state;
    std::optional<setup::PreviewImage> previous;
    if (withPrevious) previous = setup::PreviewImage{Path("red.bmp"), "Ctr"};
    QImage seen;
    CloseWithKey closer([&](const QImage& screen) { seen = screen; });
    auto seconds = setup::ShowTransitionPreview(nullptr, state, previous, {Path("blue.bmp"), position.toStdString()},
                                                {1, 1, 8, false, false});
    QVERIFY(closer.closed);
    QVERIFY(seconds && *seconds >= 0);
    // The look happens when the transition has been drawn, so the new picture is in the middle
    // even when a red one came before it.
    QCOMPARE(Centre(seen), QRgb(0x0000FF));
    // With "Str" the picture reaches the corner too.
    if (position == "Str") QCOMPARE(seen.pixel(0, 0) & 0xFFFFFF, QRgb(0x0000FF));
  }

  void overlayPreviewFliesTheText() {
    saver::ProgramState state;
    // With an empty function nothing is looked at and only the key is pressed.
    CloseWithKey closer({});
    auto seconds = setup::ShowOverlayPreview(nullptr, state, {Path("blue.bmp"), "Str"},
                                             {"Hello", "Arial", "65535", "12", "1", "0", "0", "False", ""});
    QVERIFY(closer.closed);
    QVERIFY(seconds && *seconds >= 0);
  }

  void missingPictureGivesNoPreview() {
    saver::ProgramState state;
    forms::MsgBoxRecorder recorder;
    // No closer is set up because no window may open. Each of the two calls returns an empty
    // result and shows one message.
    QVERIFY(!setup::ShowPicturePreview(nullptr, state, Path("absent.bmp")));
    QVERIFY(!setup::ShowOverlayPreview(nullptr, state, {Path("absent.bmp"), "Ctr"}, {}));
    QCOMPARE(recorder.shown.size(), std::size_t(2));
    QVERIFY(!OpenPreview());
  }
};

LUMI_DIALOG_TEST_MAIN(PreviewTest)
#include "preview_test.moc"
