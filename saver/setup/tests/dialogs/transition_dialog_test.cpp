// The transition dialog: what it shows for stored values, the working copy it edits, its
// navigation and duplicate rules, and what OK and Cancel leave in the show.
#include <transition_dialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::Slide;
using saver::setup::TransitionDialog;
namespace field = saver::field;
namespace text = saver::setup::text;

// Drives the dialog through its named controls and compares the places a value can be: the
// control, the dialog's working rows read through Work(), and the show in the program state. A
// case builds a state, keeps the current row in a local int and constructs the dialog on both; the
// dialog moves the row through that same variable. Edits are expected in the show only after OK,
// so Work() is read before it and the slides after it. Where a question will come, a recorder with
// its answers is set up before the click that asks.
class TransitionDialogTest : public QObject {
  Q_OBJECT

private slots:
  // The shown number and the working text are separate columns because they can differ: an
  // unusable delay puts the bar at 10000 while the working copy gets "5000".
  void storedValuesShown_data() {
    QTest::addColumn<int>("fieldNumber");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("working");
    QTest::newRow("effect empty") << int(field::EffectNumber) << "" << 0 << "0";
    QTest::newRow("effect negative") << int(field::EffectNumber) << "-1" << 0 << "0";
    QTest::newRow("effect not a number") << int(field::EffectNumber) << "abc" << 0 << "0";
    QTest::newRow("effect above 53") << int(field::EffectNumber) << "54" << 0 << "0";
    QTest::newRow("effect fraction") << int(field::EffectNumber) << "3.5" << 0 << "0";
    // The upper edge of the effect range: 53 is kept, while 54 falls back to 0. A fraction is
    // refused as a whole, so "3.5" gives 0 and not 3.
    QTest::newRow("effect last") << int(field::EffectNumber) << "53" << 53 << "53";
    QTest::newRow("delay empty") << int(field::EffectDelay) << "" << 10000 << "5000";
    QTest::newRow("delay zero") << int(field::EffectDelay) << "0" << 10000 << "5000";
    QTest::newRow("delay above range") << int(field::EffectDelay) << "32768" << 10000 << "5000";
    QTest::newRow("delay valid") << int(field::EffectDelay) << "250" << 250 << "250";
    QTest::newRow("grain zero") << int(field::EffectGrain) << "0" << 4 << "4";
    QTest::newRow("grain above range") << int(field::EffectGrain) << "31" << 4 << "4";
    // 30 is the highest grain kept; 31 is replaced by 4.
    QTest::newRow("grain valid") << int(field::EffectGrain) << "30" << 30 << "30";
  }
  void storedValuesShown() {
    QFETCH(int, fieldNumber);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(QString, working);
    auto state = StateWithSlides(2);
    // Stored before the dialog is built, because construction alone has to read the value and
    // replace an unusable one.
    state.show.slides[0][std::size_t(fieldNumber)] = stored.toStdString();
    int row = 0;
    TransitionDialog dialog(nullptr, state, row);
    int value = fieldNumber == int(field::EffectNumber) ? Find<QComboBox>(dialog, "Transition effect")->currentIndex()
                : fieldNumber == int(field::EffectDelay) ? Find<QScrollBar>(dialog, "Delay")->value()
                                                         : Find<QScrollBar>(dialog, "Grain")->value();
    QCOMPARE(value, shown);
    // Columns of fx count from EffectNumber, so the field number is reduced by it: EffectNumber
    // itself is column 0.
    QCOMPARE(QString::fromStdString(dialog.Work().fx[0][std::size_t(fieldNumber) - field::EffectNumber]), working);
    if (fieldNumber == int(field::EffectNumber))
      QCOMPARE(Find<QComboBox>(dialog, "Transition effect")->currentText().toStdString(), saver::EffectName(shown));
    QCOMPARE(state.show.slides[0][std::size_t(fieldNumber)], stored.toStdString());  // only the copy changed
  }

  // Previous needs a slide above and Next a slide below. Row 1 of 3 has both, row 2 only the one
  // above, and an empty show has neither.
  void navigationEnabling_data() {
    QTest::addColumn<int>("slides");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");  // and "Duplicate to End"
    QTest::newRow("one slide") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
    QTest::newRow("empty show") << 0 << 0 << false << false;
  }
  void navigationEnabling() {
    QFETCH(int, slides);
    QFETCH(int, row);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    auto state = StateWithSlides(slides);
    TransitionDialog dialog(nullptr, state, row);
    QCOMPARE(Find<QPushButton>(dialog, "Previous")->isEnabled(), previous);
    QCOMPARE(Find<QPushButton>(dialog, "Next")->isEnabled(), next);
    QCOMPARE(Find<QPushButton>(dialog, text::kDuplicateToEnd)->isEnabled(), next);
  }

  void stepsShowNamesAndMoveCurrentRow() {
    auto state = StateWithSlides(3);
    int row = 0;
    TransitionDialog dialog(nullptr, state, row);
    auto* names = Find<QLabel>(dialog, "Picture names");
    // The first slide has no predecessor, so nothing stands before the arrow.
    QCOMPARE(names->text(), QString(" > p0.bmp"));
    Click(dialog, "Next");
    Click(dialog, "Next");
    // The caller's variable has moved although OK was never clicked.
    QCOMPARE(row, 2);
    QCOMPARE(names->text(), QString("p1.bmp > p2.bmp"));
    Click(dialog, "Previous");
    QCOMPARE(row, 1);
  }

  void duplicateOnNextToLastChangesOnlyLast() {
    auto state = StateWithSlides(4);
    // Gives the last slide a time of its own, so that a duplicate reaching too many fields would
    // show.
    state.show.slides[3][field::EffectTime] = "1.5";
    // Row 2 of 4 has just row 3 below it; row 4 is the spare row and must stay empty.
    int row = 2;
    forms::MsgBoxRecorder recorder;
    recorder.answers = {forms::IDYES};
    TransitionDialog dialog(nullptr, state, row);
    Find<QComboBox>(dialog, "Transition effect")->setCurrentIndex(7);
    Find<QCheckBox>(dialog, "Clear 1st Image")->setChecked(true);
    Click(dialog, text::kDuplicateToEnd);
    QCOMPARE(recorder.shown.size(), std::size_t(1));
    QCOMPARE(recorder.shown[0].text, std::string(text::kAreYouSure) + text::kCopySettingsToEnd);
    QCOMPARE(recorder.shown[0].title, std::string(text::kDuplicateFxTitle));
    // The slides can be checked only after this click, which carries the working rows into the
    // show.
    Click(dialog, "OK");
    const auto& slides = state.show.slides;
    QCOMPARE(slides[3][field::EffectNumber], std::string("7"));
    QCOMPARE(slides[3][field::ClearFirst], std::string("True"));
    QCOMPARE(slides[3][field::EffectTime], std::string("1.5"));  // times are not duplicated
    QVERIFY(slides[1][field::EffectNumber].empty());  // never shown, so never defaulted
    QVERIFY(slides[4][field::EffectNumber].empty());  // the spare row
  }

  void duplicateAnsweredNoChangesNothing() {
    auto state = StateWithSlides(3);
    int row = 0;
    forms::MsgBoxRecorder recorder;
    recorder.answers = {forms::IDNO};
    TransitionDialog dialog(nullptr, state, row);
    Find<QComboBox>(dialog, "Transition effect")->setCurrentIndex(9);
    Click(dialog, text::kDuplicateToEnd);
    // Column 0 is the effect number. It would read "9" had the copy gone ahead; it is empty rather
    // than "0" because row 1 was never shown.
    QCOMPARE(dialog.Work().fx[1][0], std::string());
  }

  void okCopiesEveryRowCancelNone_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << false;
  }
  void okCopiesEveryRowCancelNone() {
    QFETCH(bool, ok);
    auto state = StateWithSlides(3);
    // A valid delay in every row is not replaced by a default, so "77" must come through OK
    // unchanged.
    for (auto& slide : state.show.slides) slide[field::EffectDelay] = "77";
    // Taken after the delays are set, so a comparison with it finds only what the dialog changed.
    const auto before = state.show.slides;
    int row = 0;
    TransitionDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    // Each row gets different numbers, for example effect 2 and grain 11 in row 1, so values
    // landing in the wrong row are noticed.
    for (int step = 0; step < 3; ++step) {
      Find<QComboBox>(dialog, "Transition effect")->setCurrentIndex(step + 1);
      Find<QScrollBar>(dialog, "Grain")->setValue(step + 10);
      QTest::mouseClick(Find<QCheckBox>(dialog, "Image area only"), Qt::LeftButton);
      // The last row has no next slide, so the third pass stays where it is.
      if (step < 2) Click(dialog, "Next");
    }
    if (ok) {
      Click(dialog, "OK");
      for (int r = 0; r < 3; ++r) {
        const Slide& slide = state.show.slides[std::size_t(r)];
        QCOMPARE(slide[field::EffectNumber], std::to_string(r + 1));
        QCOMPARE(slide[field::EffectGrain], std::to_string(r + 10));
        QCOMPARE(slide[field::ImageAreaOnly], std::string("True"));
        QCOMPARE(slide[field::EffectDelay], std::string("77"));
      }
    } else {
      // The QByteArray makes this a comparison of the text; two plain char pointers would compare
      // addresses.
      if (QTest::currentDataTag() == QByteArray("Escape")) QTest::keyClick(&dialog, Qt::Key_Escape);
      else Click(dialog, "Cancel");
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      QVERIFY(state.show.slides == before);
    }
    QCOMPARE(row, 2);  // the moved current slide stays moved either way
  }

  void previewWithoutPicture() {
    auto state = StateWithSlides(2);
    state.show.slides[1][field::ImageFile].clear();
    int row = 1;
    forms::MsgBoxRecorder recorder;
    TransitionDialog dialog(nullptr, state, row);
    Click(dialog, "Preview");
    // Comparing the whole list also proves that no second box appeared.
    QCOMPARE(Texts(recorder), std::vector<std::string>{text::kNoImageToDisplay});
  }

  void navigationHelpTexts() {
    // The texts are compared exactly, including the full stop that only the first one has.
    QCOMPARE(text::NavigationHelp(false, true), std::string("Access the Previous item in the List."));
    QCOMPARE(text::NavigationHelp(true, false), std::string("Access the Next item in the List"));
  }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file.
LUMI_DIALOG_TEST_MAIN(TransitionDialogTest)
#include "transition_dialog_test.moc"
