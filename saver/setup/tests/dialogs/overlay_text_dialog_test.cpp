// The flying text dialog: defaults, the message and angle rules, colour and font through the
// pickers, duplicate, and OK/Cancel over all slides.
#include <overlay_text_dialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::setup::OverlayTextDialog;
namespace field = saver::field;
namespace setup = saver::setup;
namespace text = saver::setup::text;

// The dialog works on rows of its own, read here through Work(), and the slides in the state
// change only when Ok is clicked. A slot therefore checks Work() to see what an edit did, and
// state.show.slides to see what the user's last button did. Slots ending in _data supply the rows
// for the slot of the same name, which Qt Test runs once for each row. The row variable is handed
// over by reference and follows the dialog from slide to slide.
class OverlayTextDialogTest : public QObject {
  Q_OBJECT

private slots:
  void emptySlideOpensWithDefaults() {
    auto state = StateWithSlides(2);
    int row = 0;
    OverlayTextDialog dialog(nullptr, state, row);
    // Both rows are compared although the dialog stands on row 0, so the defaults must be filled
    // in for every slide on opening, not when a slide is first reached.
    const setup::OverlayRow expected = {"", "Arial", "0", "12", "0", "0", "1", "False", ""};
    QVERIFY(dialog.Work()[0] == expected);
    QVERIFY(dialog.Work()[1] == expected);
    QCOMPARE(Find<QComboBox>(dialog, "Position")->currentText(), QString("Caption - Top Center"));
    QCOMPARE(Find<QLineEdit>(dialog, "Text Angle")->text(), QString("0"));
    QCOMPARE(Find<QScrollBar>(dialog, "Delay")->value(), 1);
    QVERIFY(!Find<QCheckBox>(dialog, "Drop Shadows")->isChecked());
    // The position is stored as its index in this list, as duplicateKeepsMessages shows with 12.
    // Adding, removing or moving a name changes what numbers in saved slides mean.
    QCOMPARE(int(text::OverlayModeNames().size()), 39);
  }

  void messageLength_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("stored");
    QTest::newRow("127 characters") << 127 << true;
    QTest::newRow("128 characters") << 128 << false;
    // A negative length asks for that many é instead of m. 127 of them take 254 bytes in UTF-8, so
    // this row fails if the limit counts bytes instead of characters.
    QTest::newRow("127 non-ASCII characters") << -127 << true;
  }
  void messageLength() {
    QFETCH(int, length);
    QFETCH(bool, stored);
    QString message = length < 0 ? QString(-length, QChar(0x00E9)) : QString(length, QLatin1Char('m'));
    setup::OverlayRow row{"old"};
    // An empty result means the message was stored. Otherwise the row is left alone and the result
    // holds the first 127 characters: 128 times m leaves "old" in the row and returns 127 times m.
    auto cut = setup::StoreOverlayMessage(row, message.toStdString());
    QCOMPARE(!cut.has_value(), stored);
    QCOMPARE(QString::fromStdString(row[setup::kText]), stored ? message : QString("old"));
    if (cut) QCOMPARE(QString::fromStdString(*cut), message.left(127));
  }

  void tooLongMessageInTheDialog() {
    auto state = StateWithSlides(2);
    state.show.slides[0][field::OverlayText] = "before";
    int row = 0;
    forms::MsgBoxRecorder recorder;
    OverlayTextDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    auto* message = Find<QLineEdit>(dialog, "Message");
    message->setFocus();
    message->setText(QString(128, QLatin1Char('x')));
    // setText leaves the focus where it is; Tab moves it on, so the check made on leaving the box
    // has run before the comparisons.
    QTest::keyClick(message, Qt::Key_Tab);
    QCOMPARE(Texts(recorder), std::vector<std::string>{text::kTextTooLong});
    // Box and working row differ after a refusal: the box shows the cut text, while the row keeps
    // the last message that was accepted.
    QCOMPARE(message->text().size(), 127);
    QCOMPARE(dialog.Work()[0][setup::kText], std::string("before"));
  }

  void angle_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("0") << "0" << true;
    // Both ends of the range, 0 and 360, are allowed, and so are fractions.
    QTest::newRow("360") << "360" << true;
    QTest::newRow("45.5") << "45.5" << true;
    QTest::newRow("361") << "361" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("abc") << "abc" << false;
    // An empty box is refused like any other text that is no number; it does not count as 0.
    QTest::newRow("empty") << "" << false;
  }
  void angle() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    auto state = StateWithSlides(2);
    state.show.slides[0][field::OverlayAngle] = "90";
    int row = 0;
    forms::MsgBoxRecorder recorder;
    OverlayTextDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    auto* angle = Find<QLineEdit>(dialog, "Text Angle");
    angle->setFocus();
    angle->setText(typed);
    QTest::keyClick(angle, Qt::Key_Tab);
    // An accepted angle is kept as the typed text, so "45.5" stays "45.5". After a refusal both
    // the row and the box go back to 90, unlike the message box, which keeps a shortened text.
    QCOMPARE(dialog.Work()[0][setup::kAngle], stored ? typed.toStdString() : std::string("90"));
    if (stored) {
      QVERIFY(recorder.shown.empty());
    } else {
      QCOMPARE(Texts(recorder), std::vector<std::string>{text::kAngleRange});
      QCOMPARE(angle->text(), QString("90"));
    }
  }

  void colourNumbers_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("number");
    QTest::newRow("black") << QColor(0, 0, 0) << "0";
    QTest::newRow("red") << QColor(255, 0, 0) << "255";
    QTest::newRow("green") << QColor(0, 255, 0) << "65280";
    QTest::newRow("blue") << QColor(0, 0, 255) << "16711680";
    // Red is in the lowest byte, then green, then blue: 1 + 2 * 256 + 3 * 65536 = 197121. The
    // single-colour rows above would each show a swapped byte order.
    QTest::newRow("mixed") << QColor(1, 2, 3) << "197121";
  }
  void colourNumbers() {
    QFETCH(QColor, color);
    QFETCH(QString, number);
    // The number is checked in both directions, since the dialog reads a stored colour as well as
    // writing one.
    QCOMPARE(QString::fromStdString(setup::ColorNumber(color)), number);
    QCOMPARE(setup::ColorFromNumber(number.toStdString()), color);
  }

  void pickersStoreColourNumberAndFamily() {
    auto state = StateWithSlides(1);
    state.show.slides[0][field::OverlayColor] = "255";
    int row = 0;
    QColor offered;
    // SetColorPicker returns the picker that was in place, which is kept to be put back. The
    // lambda holds a reference to the local variable offered, so it must not stay installed after
    // this slot.
    auto oldColor = setup::SetColorPicker([&](QWidget*, const QColor& initial) -> std::optional<QColor> {
      offered = initial;
      return QColor(0, 0, 255);
    });
    auto oldFont = setup::SetFontPicker([](QWidget*, const QFont&) -> std::optional<QFont> {
      QFont font(QStringLiteral("Liberation Serif"));
      font.setPointSize(20);
      return font;
    });
    OverlayTextDialog dialog(nullptr, state, row);
    Click(dialog, "Color");
    Click(dialog, "Font");
    // The old pickers go back before the first comparison, because a failing QCOMPARE returns from
    // the slot at once and would leave the lambdas in place for the slots that follow.
    setup::SetColorPicker(oldColor);
    setup::SetFontPicker(oldFont);
    // The stored 255 has to reach the picker as red, its initial colour.
    QCOMPARE(offered, QColor(255, 0, 0));
    Click(dialog, "Ok");
    QCOMPARE(state.show.slides[0][field::OverlayColor], std::string("16711680"));
    // One chosen font fills two fields: the family name, and the point size as text.
    QCOMPARE(state.show.slides[0][field::OverlayFont], std::string("Liberation Serif"));
    QCOMPARE(state.show.slides[0][field::OverlayFontSize], std::string("20"));
  }

  void cancelledColourPickerKeepsColour() {
    auto state = StateWithSlides(1);
    state.show.slides[0][field::OverlayColor] = "197121";
    int row = 0;
    // An empty optional is how a picker reports that the user cancelled.
    auto old = setup::SetColorPicker([](QWidget*, const QColor&) { return std::optional<QColor>(); });
    OverlayTextDialog dialog(nullptr, state, row);
    Click(dialog, "Color");
    setup::SetColorPicker(old);
    QCOMPARE(dialog.Work()[0][setup::kColor], std::string("197121"));
  }

  void duplicateKeepsMessages() {
    auto state = StateWithSlides(3);
    for (int r = 0; r < 3; ++r) state.show.slides[std::size_t(r)][field::OverlayText] = "m" + std::to_string(r);
    // Only slide 0 gets this time, so finding 2.5 on the other slides proves that it was copied.
    state.show.slides[0][field::OverlayTime] = "2.5";
    int row = 0;
    forms::MsgBoxRecorder recorder;
    // The answer has to be ready before the click, because duplicating asks for confirmation
    // first.
    recorder.answers = {forms::IDYES};
    OverlayTextDialog dialog(nullptr, state, row);
    Find<QComboBox>(dialog, "Position")->setCurrentIndex(12);
    Find<QCheckBox>(dialog, "Drop Shadows")->setChecked(true);
    Click(dialog, text::kDuplicateToEnd);
    QCOMPARE(recorder.shown[0].title, std::string(text::kDuplicateOverlayTitle));
    Click(dialog, "Ok");
    for (int r = 0; r < 3; ++r) {
      const auto& slide = state.show.slides[std::size_t(r)];
      // Each slide keeps its own message, m0 to m2, while position, shadow and time come from
      // slide 0.
      QCOMPARE(slide[field::OverlayText], "m" + std::to_string(r));
      QCOMPARE(slide[field::OverlayMode], std::string("12"));
      QCOMPARE(slide[field::OverlayShadow], std::string("True"));
      QCOMPARE(slide[field::OverlayTime], std::string("2.5"));
    }
  }

  void cancelAfterEditsLeavesEverySlide() {
    auto state = StateWithSlides(3);
    const auto before = state.show.slides;
    int row = 0;
    OverlayTextDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    for (int step = 0; step < 3; ++step) {
      Find<QLineEdit>(dialog, "Message")->setText("changed");
      Find<QScrollBar>(dialog, "Delay")->setValue(50);
      // Three slides need only two moves, so the last edit is made on slide 2 and is still pending
      // when Cancel is clicked.
      if (step < 2) Click(dialog, "Next");
    }
    Click(dialog, "Cancel");
    QVERIFY(state.show.slides == before);
    // Cancel discards the edits but not the move: the caller's row stays at the slide last shown.
    QCOMPARE(row, 2);
  }

  void okStoresTypedMessageOfEachSlide() {
    auto state = StateWithSlides(2);
    int row = 0;
    OverlayTextDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    Find<QLineEdit>(dialog, "Message")->setText("first");
    Click(dialog, "Next");
    Find<QLineEdit>(dialog, "Message")->setText("second");
    Find<QPushButton>(dialog, "Ok")->click();  // its shortcut: the box keeps the focus
    QCOMPARE(state.show.slides[0][field::OverlayText], std::string("first"));
    QCOMPARE(state.show.slides[1][field::OverlayText], std::string("second"));
    // Only a message was typed for this slide, yet Ok writes the whole row, default font included.
    QCOMPARE(state.show.slides[1][field::OverlayFont], std::string("Arial"));
  }

  void navigationHelpTexts() {
    QCOMPARE(text::OverlayNavigationHelp(true, true), std::string("Access the Next image in the List."));
    QCOMPARE(text::OverlayNavigationHelp(false, false), std::string("Access the Previous image in the list."));
  }
};

// The class has a Q_OBJECT macro and stands in a .cpp file, so its moc file must be included after
// the class or the program will not link.
LUMI_DIALOG_TEST_MAIN(OverlayTextDialogTest)
#include "overlay_text_dialog_test.moc"
