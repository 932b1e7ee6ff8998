// The data file dialog: the save mode's name rules, and the dialog as a user works it, with the
// setup window's open and save buttons on top of it.
#include "data_file_dialog.h"
#include "setup_window.h"
#include "list_rules.h"
#include "slide_table_model.h"
#include "texts.h"

#include <forms/msgbox_recorder.h>
#include <forms/widgets/file_lists.h>
#include <show/show_file.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace saver;
using namespace saver::setup;

namespace {

// Creates the file, empty unless contents are given; an existing file is cut to nothing first.
void Touch(const QString& path, const QByteArray& contents = {}) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(contents);
}

// Works the dialog once it is up: `act` gets it, and the dialog is given up to two seconds.
void WhenDialogOpens(std::function<void(QDialog&)> act) {
  // Must be called before the code that opens the dialog: that call blocks, and the ticks arrive
  // through the dialog's own event loop. The timer lives on the heap because this function has
  // returned by then.
  auto* timer = new QTimer;
  // Shared, because the lambda holds its captures as const and could not count in a plain int.
  auto started = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The count rises only while no dialog is up, and 200 ticks of 10 ms make the two seconds.
    // After that the timer goes away without calling `act`.
    if (!dialog && ++*started < 200) return;
    // Stopped before `act` runs, because `act` may spin the event loop while waiting and a further
    // tick would call it again. deleteLater is used since this code runs inside the timer's own
    // signal.
    timer->stop();
    timer->deleteLater();
    if (dialog) act(*dialog);
  });
  timer->start(10);
}

// Matches the accessible name, not the visible text, and gives null when no button has it.
QPushButton* ButtonOf(QDialog& dialog, const char* name) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->accessibleName() == name) return button;
  return nullptr;
}

// Waits until the file list has read its folder, then picks `name` as a click would.
void PickFile(QDialog& dialog, const QString& name) {
  auto* files = dialog.findChild<forms::FileList*>();
  // Keeps the event loop running until the list is loaded. On a timeout the macro returns from
  // this helper only, not from the test that called it.
  QTRY_VERIFY_WITH_TIMEOUT(files->Loaded(), 3000);
  files->SelectName(name);
  // The handler is called by hand, with the name as the list holds it rather than as the test
  // spelled it.
  if (files->onClick) files->onClick(files->CurrentName());
}

// Stands in for the setup window's other dialogs: each question is answered with false and each
// preview or editor call does nothing, so no window waits for input.
class NoDialogs : public SetupDialogs {
public:
  bool EditTransitions(QWidget*, ProgramState&, int&) override { return false; }
  bool EditOverlayText(QWidget*, ProgramState&, int&) override { return false; }
  bool ChooseSound(QWidget*, ProgramState&, int&, SoundMode) override { return false; }
  bool ChoosePictures(QWidget*, ProgramState&, int&) override { return false; }
  void PreviewPicture(QWidget*, ProgramState&, int) override {}
  void PreviewTransition(QWidget*, ProgramState&, int) override {}
  void PreviewOverlay(QWidget*, ProgramState&, int) override {}
  void OpenInEditor(QWidget*, ProgramState&, int, EditorKind) override {}
  void ChooseEditor(QWidget*, ProgramState&, EditorKind) override {}
  bool SetPassword(QWidget*, ProgramState&) override { return false; }
};

}  // namespace

class DataFileDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder_;
  // The closing slash matters, because tests compare this string exactly with the folder the
  // dialog returns.
  std::string Folder() const { return folder_->path().toStdString() + "/"; }
  QString FilePath(const char* name) const { return folder_->filePath(name); }

private slots:
  // One temporary folder serves the whole run and is deleted from disk with this object.
  void initTestCase() { folder_ = std::make_unique<QTemporaryDir>(); }
  // Each test starts with an empty folder.
  void init() {
    QDir dir(folder_->path());
    // Only files are removed; a subfolder would stay for the next test.
    for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
  }

  void saveNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // The expected messages come from the program's own text functions, so the rows check which
    // message is chosen, not its wording.
    const QString bad = QString::fromStdString(text::BadExtension());
    QTest::newRow("four letters get .lvd") << "show" << int(SaveNameVerdict::Accept) << "show.lvd" << "";
    QTest::newRow("nine letters are fine here") << "longshows" << int(SaveNameVerdict::Accept) << "longshows.lvd" << "";
    // The extension counts in capitals too, and the name comes back as it was typed.
    QTest::newRow("a long name with .LVD") << "My holiday pictures.LVD" << int(SaveNameVerdict::Accept)
                                           << "My holiday pictures.LVD" << "";
    QTest::newRow("another extension") << "show.txt" << int(SaveNameVerdict::Refuse) << "" << bad;
    QTest::newRow("lvd only at the end of the extension") << "show.xlvd" << int(SaveNameVerdict::Refuse) << "" << bad;
    QTest::newRow("a separator") << "a/b.lvd" << int(SaveNameVerdict::Refuse) << ""
                                 << QString::fromStdString(text::BadFileName("a/b.lvd"));
    QTest::newRow("an existing file") << "there.lvd" << int(SaveNameVerdict::AskOverwrite) << "there.lvd"
                                      << QString::fromStdString(text::Overwrite(Folder() + "there.lvd"));
    // Refused with an empty message, unlike the other refusals, which carry a text.
    QTest::newRow("nothing typed") << "" << int(SaveNameVerdict::Refuse) << "" << "";
  }
  void saveNames() {
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Needed for every row, not just the overwrite one, because init() runs before each data row
    // and empties the folder.
    Touch(FilePath("there.lvd"));
    SaveNameVerdict verdict = CheckSaveName(Folder(), typed.toStdString());
    // Compared as int, matching the column type, so the enum need not be registered with Qt's type
    // system.
    QCOMPARE(int(verdict.kind), kind);
    QCOMPARE(QString::fromStdString(verdict.name), name);
    QCOMPARE(QString::fromStdString(verdict.message), message);
  }

  void cancelReturnsWhatWasPassedIn() {
    WhenDialogOpens([](QDialog& dialog) { ButtonOf(dialog, "Cancel")->click(); });
    DataFileChoice choice = RunDataFileDialog(nullptr, {DataFileMode::Open, Folder(), "mine.lvd", {}, {}});
    QVERIFY(choice.cancelled);
    QCOMPARE(choice.folder, Folder());
    QCOMPARE(choice.name, std::string("mine.lvd"));
  }

  void openModeHasItsTextsAndPicksAFile() {
    Touch(FilePath("one.lvd"));
    Touch(FilePath("Two.LVD"));
    Touch(FilePath("other.txt"));
    // Filled while the dialog is up and compared after RunDataFileDialog has returned, when its
    // widgets can no longer be asked.
    QString title;
    bool nameBoxEnabled = true;
    QStringList names;
    WhenDialogOpens([&](QDialog& dialog) {
      title = dialog.windowTitle();
      nameBoxEnabled = dialog.findChild<QLineEdit*>()->isEnabled();
      auto* files = dialog.findChild<forms::FileList*>();
      QTRY_VERIFY_WITH_TIMEOUT(files->Loaded(), 3000);
      names = files->Names();
      // Spelled in lower case on purpose: the choice must still come back as "Two.LVD", the name
      // on disk.
      PickFile(dialog, "two.lvd");
      ButtonOf(dialog, "OK")->click();
    });
    DataFileChoice choice = RunDataFileDialog(nullptr, {DataFileMode::Open, Folder(), "", {}, {}});
    QCOMPARE(title, QString("Open SlideShow Data File"));
    QVERIFY(!nameBoxEnabled);
    // other.txt must be filtered out, while the capital extension of Two.LVD must pass.
    QCOMPARE(names, (QStringList{"one.lvd", "Two.LVD"}));
    QVERIFY(!choice.cancelled);
    QCOMPARE(choice.folder, Folder());
    QCOMPARE(choice.name, std::string("Two.LVD"));
  }

  void saveModeAsksBeforeWritingOver_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("yes writes over") << int(forms::IDYES) << false;
    QTest::newRow("no stays, then cancel") << int(forms::IDNO) << true;
  }
  void saveModeAsksBeforeWritingOver() {
    QFETCH(int, answer);
    QFETCH(bool, cancelled);
    Touch(FilePath("there.lvd"));
    forms::MsgBoxRecorder boxes;
    // The recorder supplies this answer to the overwrite question, so no real box waits for a
    // user.
    boxes.answers = {answer};
    bool stayed = false;
    WhenDialogOpens([&](QDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>();
      QVERIFY(name->isEnabled());
      name->setText("there");
      // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by
      // hand.
      emit name->textEdited("there");
      ButtonOf(dialog, "OK")->click();
      // Yes closes the dialog within the click, and No leaves it open. Only in the second case is
      // Cancel needed to let RunDataFileDialog return.
      stayed = dialog.isVisible();
      QCOMPARE(name->text(), QString("there.lvd"));  // the extension shows in the box
      if (stayed) ButtonOf(dialog, "Cancel")->click();
    });
    DataFileChoice choice = RunDataFileDialog(nullptr, {DataFileMode::Save, Folder(), "Slidedat.lvd", {}, {}});
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, std::string("Overwrite File"));
    QCOMPARE(stayed, cancelled);
    QCOMPARE(choice.cancelled, cancelled);
    // After Cancel the name passed in comes back, even though the box already read "there.lvd".
    QCOMPARE(choice.name, std::string(cancelled ? "Slidedat.lvd" : "there.lvd"));
  }

  void editorModesHaveTheirHelp() {
    QString title;
    QString okHelp;
    WhenDialogOpens([&](QDialog& dialog) {
      title = dialog.windowTitle();
      // The button's help text is read from its accessible description.
      okHelp = ButtonOf(dialog, "OK")->accessibleDescription();
      ButtonOf(dialog, "Cancel")->click();
    });
    RunDataFileDialog(nullptr, {DataFileMode::SoundEditor, Folder(), "", {}, "*"});
    QCOMPARE(title, QString("Choose Sound Editor"));
    QCOMPARE(okHelp, QString("Save selection.  Return to setup screen."));
  }

  void unreadableDriveIsReportedAndTheListGoesBack() {
    forms::MsgBoxRecorder boxes;
    QString driveAfter;
    WhenDialogOpens([&](QDialog& dialog) {
      auto* drives = dialog.findChild<forms::DriveList*>();
      QString before = drives->Drive();
      drives->addItem("/no/such/drive");
      drives->setCurrentIndex(drives->count() - 1);
      // Changing the index in code does not count as a user's choice and sends no activated
      // signal, so the test sends it.
      emit drives->activated(drives->count() - 1);
      driveAfter = drives->Drive();
      // The list must already be back on the earlier drive when the signal returns, before the
      // dialog closes.
      QCOMPARE(driveAfter, before);
      ButtonOf(dialog, "Cancel")->click();
    });
    RunDataFileDialog(nullptr, {DataFileMode::Open, Folder(), "", {}, {}});
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    QCOMPARE(boxes.shown[0].title, std::string("DRIVE ERROR"));
    QCOMPARE(boxes.shown[0].text, text::DriveError("/no/such/drive"));
  }

  void timeColumnShowsTheSlidesSummaryBesideIt() {
    ProgramState program;
    program.show.slides = {Slide{}, Slide{}};
    program.show.slides[0][field::ImageFile] = "sunset.bmp";
    program.show.slides[0][field::EffectTime] = "1.5";
    NoDialogs dialogs;
    SetupWindow window(program, dialogs);
    window.Open();
    window.show();
    QString title;
    QStringList values;
    WhenDialogOpens([&](QDialog& dialog) {
      title = dialog.windowTitle();
      for (QLabel* label : dialog.findChildren<QLabel*>()) values << label->text();
      // The button is found by its visible text here, not by accessible name as in ButtonOf.
      for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Close") button->click();
    });
    window.ActivateColumn(0, TimeColumn);
    QCOMPARE(title, QString("Time Sum : sunset.bmp"));
    // Labels come as name and value in turn. The effect time "1.5" must show as " 1.50", and the
    // times left unset as " 0.00". The comparison also fixes the order of the pairs.
    QCOMPARE(values, (QStringList{" Loading Time", " 0.00", " Effect Time", " 1.50", " Overlay Time", " 0.00",
                                  " Offset Time", " 0.00"}));
  }

  // The window's "open" keeps the show that was open when the chosen file cannot be read (here
  // it went away after it was listed), and "save" writes the show under the chosen name.
  void openKeepsTheShowOnADamagedFileAndSaveWrites() {
    ProgramState program;
    program.programFolder = Folder();
    program.settings.DataFilePath = Folder();
    program.settings.DataFileName = "current.lvd";
    program.show.slides = {Slide{}, Slide{}};
    program.show.slides[0][field::ImageFile] = "mine.bmp";
    // With the copy equal to the slides, the slides give ShowChanged no reason to report an edit.
    program.show.SlideCopy = program.show.slides;
    Touch(FilePath("gone.lvd"));
    NoDialogs dialogs;
    SetupWindow window(program, dialogs);
    window.Open();
    forms::MsgBoxRecorder boxes;
    boxes.answers = {forms::IDNO};  // do not save the current show first
    WhenDialogOpens([&](QDialog& dialog) {
      PickFile(dialog, "gone.lvd");
      QFile::remove(FilePath("gone.lvd"));
      ButtonOf(dialog, "OK")->click();
    });
    window.OpenShow();
    // A failed read must leave both the slides and the remembered file name as they were.
    QCOMPARE(program.show.slides[0][field::ImageFile], std::string("mine.bmp"));
    QCOMPARE(program.settings.DataFileName, std::string("current.lvd"));
    QVERIFY(!boxes.shown.empty());  // the reading error was reported

    WhenDialogOpens([&](QDialog& dialog) {
      auto* name = dialog.findChild<QLineEdit*>();
      name->setText("saved");
      // Typed without an extension, so the checks below also cover the added ".lvd".
      emit name->textEdited("saved");
      ButtonOf(dialog, "OK")->click();
    });
    window.SaveShow();
    QCOMPARE(program.settings.DataFileName, std::string("saved.lvd"));
    QCOMPARE(window.showNameLabel().text(), QString(" saved.lvd"));
    QVERIFY(QFile::exists(FilePath("saved.lvd")));
    // programFolder and DataFilePath are both the test folder, so both files are looked for here.
    QVERIFY(QFile::exists(FilePath("lumivpro.ini")));

    // Back through "open": the saved file reads whole, and nothing is asked first.
    program.show.slides[0][field::ImageFile] = "";
    // The picture was blanked in memory, so only a real read of the file can bring "mine.bmp"
    // back. Copying the slides again keeps the blanking from counting as an unsaved edit, which
    // would raise a question.
    program.show.SlideCopy = program.show.slides;
    std::size_t asked = boxes.shown.size();
    WhenDialogOpens([&](QDialog& dialog) {
      PickFile(dialog, "saved.lvd");
      ButtonOf(dialog, "OK")->click();
    });
    window.OpenShow();
    // An unchanged count means that neither a save question nor a reading error appeared.
    QCOMPARE(boxes.shown.size(), asked);
    QCOMPARE(program.show.slides[0][field::ImageFile], std::string("mine.bmp"));
    // The table keeps its own copy of the row texts, so this shows that opening a file refreshed
    // the model as well as the show.
    QCOMPARE(window.model().index(0, 0).data().toString(), QString("mine.bmp"));
  }
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(DataFileDialogTest)
#include "data_file_dialog_test.moc"
