// The password dialogs as a user drives them: which boxes can be used, what each outcome leaves
// as the password, and which messages appear.
#include <app/password.h>
#include <app/settings.h>
#include <password_dialogs.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::setup::PasswordMessageDialog;
using saver::setup::SetPasswordDialog;
namespace text = saver::setup::text;

// Each slot makes its own Settings, so no password carries over from one data row to the next. The
// set-password dialog is driven from two starting points: without a password the old box is
// disabled, and with one the new box stays disabled until something is typed as the old. Outcomes
// are read through PasswordIsSet and PasswordMatches, which keeps the tests independent of how the
// password is stored. The last slot covers the dialog for the two warning texts.
class PasswordDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void noPasswordSet_data() {
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("retype");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("message");  // empty: the dialog closed with the new password
    QTest::newRow("matching") << "abc" << "abc" << true << "";
    // Ok is enabled although the boxes differ: they are compared only when it is clicked.
    QTest::newRow("retype differs") << "abc" << "abd" << true << text::kRetypeMismatch;
    // The boxes match here, but blanks alone do not make a password, so Ok stays disabled.
    QTest::newRow("only blanks") << "   " << "   " << false << "";
  }
  void noPasswordSet() {
    QFETCH(QString, newText);
    QFETCH(QString, retype);
    QFETCH(bool, okEnabled);
    QFETCH(QString, message);
    saver::Settings settings;
    forms::MsgBoxRecorder recorder;
    SetPasswordDialog dialog(nullptr, settings);
    ShowActive(dialog);
    auto* old = Find<QLineEdit>(dialog, "Old Password");
    auto* ok = Find<QPushButton>(dialog, "Ok");
    QVERIFY(!old->isEnabled());
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(Find<QLineEdit>(dialog, "New Password"), newText);
    QTest::keyClicks(Find<QLineEdit>(dialog, "Retype Password"), retype);
    QCOMPARE(ok->isEnabled(), okEnabled);
    // Nothing can be clicked in this case, so the row ends after checking that typing alone set no
    // password.
    if (!okEnabled) {
      QVERIFY(!saver::PasswordIsSet(settings));
      return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    if (message.isEmpty()) {
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QVERIFY(saver::PasswordMatches(settings, newText.toStdString()));
      QVERIFY(recorder.shown.empty());
    } else {
      QCOMPARE(recorder.shown.size(), std::size_t(1));
      // Only the beginning is compared, so the box may say more after the mismatch text.
      QVERIFY(QString::fromStdString(recorder.shown[0].text).startsWith(message));
      QCOMPARE(recorder.shown[0].icon(), forms::MsgIcon::Stop);
      // After a mismatch both boxes are emptied and the user has to type the new password twice
      // again.
      QVERIFY(Find<QLineEdit>(dialog, "New Password")->text().isEmpty());
      QVERIFY(Find<QLineEdit>(dialog, "Retype Password")->text().isEmpty());
      QVERIFY(!saver::PasswordIsSet(settings));
    }
  }

  void passwordSet_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("leaveBy");  // "tab" or "cancel"
    QTest::addColumn<bool>("wrongMessage");
    // "Secret" differs from the stored "secret" only in its first letter, so the row also proves
    // that case counts.
    QTest::newRow("wrong old, Tab") << "Secret" << "tab" << true;
    QTest::newRow("wrong old, Cancel") << "Secret" << "cancel" << false;
    QTest::newRow("right old, Tab") << "secret" << "tab" << false;
  }
  void passwordSet() {
    QFETCH(QString, old);
    QFETCH(QString, leaveBy);
    QFETCH(bool, wrongMessage);
    saver::Settings settings;
    saver::SetPassword(settings, "secret");
    forms::MsgBoxRecorder recorder;
    SetPasswordDialog dialog(nullptr, settings);
    ShowActive(dialog);
    auto* oldBox = Find<QLineEdit>(dialog, "Old Password");
    auto* newBox = Find<QLineEdit>(dialog, "New Password");
    QVERIFY(!newBox->isEnabled());
    QTest::keyClicks(oldBox, old);
    // Any text in the old box opens the new one, even a wrong password; the text is not judged
    // until the box is left.
    QVERIFY(newBox->isEnabled());
    if (leaveBy == "cancel") {
      // Clicking Cancel also leaves the old box, but it must not bring up the wrong-password
      // message that Tab does.
      Click(dialog, "Cancel");
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      QVERIFY(recorder.shown.empty());
      QVERIFY(saver::PasswordMatches(settings, "secret"));
      return;
    }
    QTest::keyClick(oldBox, Qt::Key_Tab);
    QCOMPARE(recorder.shown.size(), std::size_t(wrongMessage ? 1 : 0));
    if (wrongMessage) {
      QCOMPARE(recorder.shown[0].text, std::string(text::kNotCorrect) + text::kSentenceBreak + text::kTryAgainWritten);
      QCOMPARE(recorder.shown[0].title, std::string(text::kChangePasswordTitle));
      // A wrong password takes the dialog back to its opening state: old box empty, new box
      // disabled.
      QVERIFY(!newBox->isEnabled());
      QVERIFY(oldBox->text().isEmpty());
      return;
    }
    // A blank inside a password is allowed; only one made up entirely of blanks is refused.
    QTest::keyClicks(newBox, "next one");
    QTest::keyClicks(Find<QLineEdit>(dialog, "Retype Password"), "next one");
    Click(dialog, "Ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(saver::PasswordMatches(settings, "next one"));
    QVERIFY(!saver::PasswordMatches(settings, "secret"));
  }

  // Ok reached without leaving the old-password box still needs the right old password.
  void okChecksOldPasswordItself() {
    saver::Settings settings;
    saver::SetPassword(settings, "secret");
    forms::MsgBoxRecorder recorder;
    SetPasswordDialog dialog(nullptr, settings);
    ShowActive(dialog);
    QTest::keyClicks(Find<QLineEdit>(dialog, "Old Password"), "wrong");
    // setText works without the focus, so the old box is never left and its own check has not run
    // when Ok is reached.
    Find<QLineEdit>(dialog, "New Password")->setText("x");
    Find<QLineEdit>(dialog, "Retype Password")->setText("x");
    Find<QPushButton>(dialog, "Ok")->click();  // as its shortcut does: the focus stays in the box
    // Rejected is also what a QDialog reports before it has been closed, so this proves that the
    // password was not accepted, not that the dialog went away.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(saver::PasswordMatches(settings, "secret"));
    QVERIFY(!recorder.shown.empty());
  }

  void messageDialog_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK stores both") << true;
    QTest::newRow("Escape keeps both") << false;
  }
  void messageDialog() {
    QFETCH(bool, ok);
    saver::Settings settings;
    PasswordMessageDialog dialog(nullptr, settings);
    ShowActive(dialog);
    auto* warning = Find<QPlainTextEdit>(dialog, text::kWarningLabel);
    auto* wrong = Find<QPlainTextEdit>(dialog, text::kWrongLabel);
    QCOMPARE(warning->toPlainText().toStdString(), std::string(saver::kDefaultPwdMessage1));
    // Both texts are changed in either row, so the Escape row shows that edits stay in the boxes
    // until OK copies them to the settings.
    warning->setPlainText("Stop.");
    wrong->setPlainText("No.");
    if (ok) Click(dialog, "OK");
    else QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(settings.PwdMessage1, ok ? std::string("Stop.") : std::string(saver::kDefaultPwdMessage1));
    QCOMPARE(settings.PwdMessage2, ok ? std::string("No.") : std::string(saver::kDefaultPwdMessage2));
  }
};

LUMI_DIALOG_TEST_MAIN(PasswordDialogsTest)
#include "password_dialogs_test.moc"
