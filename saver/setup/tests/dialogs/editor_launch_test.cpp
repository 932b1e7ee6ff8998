// The editor commands: the program's path, the file handed over as one argument with no shell
// reading it, and the messages when no editor is there.
#include <app/settings.h>
#include <dialog_texts.h>
#include <editor_launch.h>
#include <forms/error_numbers.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sys/stat.h>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::setup::EditorKind;
namespace field = saver::field;
namespace setup = saver::setup;
namespace text = saver::setup::text;

// Checks how an editor is found, started and replaced, using a small shell script in a temporary
// folder as the editor. The script records its arguments in got.txt beside itself, and the tests
// read that file to see what was handed over. StartEditor returns before the script has finished,
// so the tests poll for the file, and each one removes the old copy first. The message tests go
// through OpenInEditor with a recorder that supplies the answers, so no real box waits for a
// click.
class EditorLaunchTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::string Folder() const { return folder_.path().toStdString(); }

private slots:
  void initTestCase() {
    // An "editor" that writes how many arguments it got and the first one.
    const std::string script = Folder() + "/editor.sh";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before it is made executable and run. Going by $0 puts got.txt beside the script, whatever
    // the working directory.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/got.txt\"\n";
    ::chmod(script.c_str(), 0755);
    // Gets no execute permission, which the "not executable" row relies on.
    std::ofstream(Folder() + "/plain.txt") << "not a program";
  }

  void programPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder without separator") << "/usr/bin" << "/usr/bin/gimp";
    QTest::newRow("folder with separator") << "/usr/bin/" << "/usr/bin/gimp";
    // A closing backslash counts as a separator too: it is kept, and no slash is added after it.
    QTest::newRow("folder written on Windows") << "C:\\APPS\\" << "C:\\APPS\\gimp";
    // Without a folder the bare name comes back, not "/gimp", which would point at the root
    // folder.
    QTest::newRow("no folder") << "" << "gimp";
  }
  void programPath() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(QString::fromStdString(setup::EditorProgramPath(folder.toStdString(), "gimp")), path);
  }

  void fileIsOneArgumentWithoutShell() {
    // The name is full of characters a shell would act on: spaces, a semicolon, $( ) and
    // backquotes. The file needn't exist, because the script only prints its argument.
    const std::string file = Folder() + "/my picture; $(touch hacked) `id`.jpg";
    QFile::remove(folder_.filePath("got.txt"));
    QCOMPARE(setup::StartEditor(Folder() + "/editor.sh", file), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile(folder_.filePath("got.txt")).size() > 0, 5000);
    // The file can have a size before the script is done with it, so the read waits a little
    // longer.
    QTest::qWait(50);
    QFile got(folder_.filePath("got.txt"));
    QVERIFY(got.open(QIODevice::ReadOnly));
    // One argument, then the name unchanged; a name split at its spaces would give a larger count
    // and only the first piece.
    QCOMPARE(QString::fromUtf8(got.readAll()), "1\n" + QString::fromStdString(file));
    QVERIFY(!QFile::exists(folder_.filePath("hacked")));
  }

  void startErrors_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << "/no/such/folder/editor" << forms::err::PathNotFound;
    QTest::newRow("missing program") << "missing-editor" << forms::err::FileNotFound;
    QTest::newRow("no program set") << "" << forms::err::FileNotFound;
    QTest::newRow("not executable") << "plain.txt" << forms::err::PermissionDenied;
  }
  void startErrors() {
    QFETCH(QString, program);
    QFETCH(int, error);
    // An absolute path is used as it is, and an empty one must stay empty to test the unset case.
    // Other names are put in the temporary folder: "plain.txt" becomes Folder() + "/plain.txt".
    std::string path = program.startsWith('/') || program.isEmpty() ? program.toStdString() : Folder() + "/" + program.toStdString();
    QCOMPARE(setup::StartEditor(path, "x.bmp"), error);
  }

  void missingEditorMessages_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("editorFolder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("image, no folder") << int(EditorKind::Image) << "/no/such/folder" << text::kImageEditorNotFound
                                      << QString(text::kNoPathToImageEditor) + text::kChooseOneNow;
    // An empty folder in a row stands for the temporary folder, which exists but holds no program
    // called "absent". That is what separates this message from the one for a missing folder.
    QTest::newRow("image, no program") << int(EditorKind::Image) << "" << text::kImageEditorNotFound
                                       << QString(text::kNoImageEditor) + text::kChooseOneNow;
    QTest::newRow("sound") << int(EditorKind::Sound) << "" << text::kSoundEditorNotFound << text::kNoSoundEditor;
  }
  void missingEditorMessages() {
    QFETCH(int, kind);
    QFETCH(QString, editorFolder);
    QFETCH(QString, title);
    QFETCH(QString, message);
    auto state = StateWithSlides(1);
    const auto editorKind = EditorKind(kind);
    (editorKind == EditorKind::Image ? state.settings.IEditPath : state.settings.SEditPath) =
        editorFolder.isEmpty() ? Folder() : editorFolder.toStdString();
    (editorKind == EditorKind::Image ? state.settings.IEditName : state.settings.SEditName) = "absent";
    forms::MsgBoxRecorder recorder;
    // Answering No ends the matter at the question, so no file picker is needed here.
    recorder.answers = {forms::IDNO};
    setup::OpenInEditor(nullptr, state, 0, editorKind);
    QCOMPARE(recorder.shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(recorder.shown[0].title), title);
    QCOMPARE(QString::fromStdString(recorder.shown[0].text), message);
    QCOMPARE(recorder.shown[0].buttons(), forms::MB_YESNO);
  }

  void yesChoosesAndStartsTheNewEditor() {
    auto state = StateWithSlides(1);
    state.show.slides[0][field::ImagePath] = "/pics";
    state.show.slides[0][field::ImageFile] = "a.bmp";
    std::string caption;
    auto old = setup::SetEditorFilePicker([&](QWidget*, EditorKind, const char* title, const std::string&, const std::string&) {
      caption = title;
      return std::optional(std::make_pair(Folder(), std::string("editor.sh")));
    });
    QFile::remove(folder_.filePath("got.txt"));
    forms::MsgBoxRecorder recorder;
    recorder.answers = {forms::IDYES};
    setup::OpenInEditor(nullptr, state, 0, EditorKind::Image);
    setup::SetEditorFilePicker(old);
    QCOMPARE(caption, std::string(text::kSelectImageEditor));
    QCOMPARE(state.settings.IEditPath, Folder());
    QCOMPARE(state.settings.IEditName, std::string("editor.sh"));
    QCOMPARE(setup::EditorMenuCaption(state.settings, EditorKind::Image), std::string("Open in editor.sh"));
    // The file was removed beforehand, so its return proves that the newly chosen editor was
    // started, not just stored.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(folder_.filePath("got.txt")).size() > 0, 5000);
  }
};

LUMI_DIALOG_TEST_MAIN(EditorLaunchTest)
#include "editor_launch_test.moc"
