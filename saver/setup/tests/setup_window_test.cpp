// The setup window as a user works it: buttons, keys, menus, editors, switches, bars and
// sliders, with modal questions answered through the message-box recorder and popup menus
// through the popup recorder.
#include "data_file_dialog.h"
#include "list_rules.h"
#include "playlist_view.h"
#include "setup_window.h"
#include "show_settings.h"
#include "slide_table_model.h"
#include "texts.h"
#include "time_summary.h"
#include "volume_slider.h"

#include <app/state.h>
#include <forms/msgbox_recorder.h>
#include <forms/widgets/help_line.h>
#include <forms/widgets/popup.h>
#include <forms/widgets/step_bar.h>
#include <mmsystem/mmsystem.h>
#include <show/show_file.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace saver;
using namespace saver::setup;

namespace {

// Dialogs that note what was asked of them and open (return true) on request.
class NotedDialogs : public SetupDialogs {
public:
  // Requests in order, as a name and a row such as "pictures 1"; "choose editor" and "password"
  // are noted without a row.
  QStringList calls;
  // The result given to callers that ask whether a dialog opened. It starts false, so by default a
  // request counts as one that could not open.
  bool opens = false;
  bool EditTransitions(QWidget*, ProgramState&, int& row) override { return Note("transitions", row); }
  bool EditOverlayText(QWidget*, ProgramState&, int& row) override { return Note("text", row); }
  // The mode tells the two uses of this request apart in the list: "midi 0" against "sound 0".
  bool ChooseSound(QWidget*, ProgramState&, int& row, SoundMode mode) override {
    return Note(mode == SoundMode::Midi ? "midi" : "sound", row);
  }
  bool ChoosePictures(QWidget*, ProgramState&, int& row) override { return Note("pictures", row); }
  void PreviewPicture(QWidget*, ProgramState&, int row) override { Note("preview picture", row); }
  void PreviewTransition(QWidget*, ProgramState&, int row) override { Note("preview transition", row); }
  void PreviewOverlay(QWidget*, ProgramState&, int row) override { Note("preview text", row); }
  void OpenInEditor(QWidget*, ProgramState&, int row, EditorKind) override { Note("editor", row); }
  void ChooseEditor(QWidget*, ProgramState&, EditorKind) override { calls << "choose editor"; }
  bool SetPassword(QWidget*, ProgramState&) override {
    calls << "password";
    return opens;
  }

private:
  // Notes the call before answering, so a refused request is listed too. The row is taken by
  // value, so these dialogs never move the current slide.
  bool Note(const char* what, int row) {
    calls << QString("%1 %2").arg(what).arg(row);
    return opens;
  }
};

Slide Picture(const std::string& image, const std::string& wave = {}) {
  Slide slide;
  slide[field::ImageFile] = image;
  slide[field::WaveFile] = wave;
  return slide;
}

// A mono 16-bit PCM wave of `seconds` of a quiet tone.
void WriteWave(const QString& path, int seconds) {
  // Two bytes per sample: 3 seconds make 66150 samples and 132300 bytes.
  const uint32_t rate = 22050, samples = rate * uint32_t(seconds), bytes = samples * 2;
  QByteArray data;
  // Low byte first, as RIFF files require, whatever the byte order of the machine running the
  // test.
  auto u32 = [&data](uint32_t v) { for (int i = 0; i < 4; ++i) data.append(char(v >> (8 * i))); };
  auto u16 = [&data](uint16_t v) { data.append(char(v)); data.append(char(v >> 8)); };
  data.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  u32(36 + bytes);
  data.append("WAVEfmt ");
  // The format block in its fixed order: 16 bytes long, PCM, one channel, sample rate, bytes per
  // second, 2 bytes per sample, 16 bits.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  data.append("data");
  u32(bytes);
  // A square wave that flips every 25 samples, so one period is 50 samples and the tone is 441 Hz.
  // The cast stores -2000 as its two's complement bits.
  for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i / 25) % 2 ? 2000 : -2000));
  QFile file(path);
  // Aborts on a short write too; a truncated wave would otherwise turn up later as a puzzling
  // playback failure.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) qFatal("cannot write %s", qPrintable(path));
}

// What the "Listen" device reports for an MCI status item, or "" when it is not open.
QString ListenStatus(const char* item) {
  char reply[64] = {};
  // The alias has to be the one the window opens its wave under, or the status query finds no
  // device.
  std::string command = std::string("status wnWave ") + item;
  // Any error code counts as not open, which is how the tests recognise a closed wave.
  if (mmsystem::mciSendString(command.c_str(), reply, sizeof reply, 0) != 0) return {};
  return QString(reply);
}

}  // namespace

// Each test gets a new folder and message-box recorder from init(), then normally calls Open()
// with its slides and works the window through real events or its public methods. The program
// state, noted dialogs and recorder stay reachable, so results are read from the show and settings
// as well as from the widgets. Questions are modal, so their answers have to be queued before the
// action that asks.
class SetupWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> folder_;
  // The state and the dialogs are declared before the window built on them, so they are also
  // destroyed after it.
  std::unique_ptr<ProgramState> program_;
  std::unique_ptr<NotedDialogs> dialogs_;
  std::unique_ptr<SetupWindow> window_;
  std::unique_ptr<forms::MsgBoxRecorder> boxes_;

  // A window on a show of these slides.
  SetupWindow& Open(std::vector<Slide> slides, int16_t delay = 2000) {
    // A test may open twice. The old window has to go before the state and dialogs it was built on
    // are replaced.
    window_.reset();
    program_ = std::make_unique<ProgramState>();
    program_->programFolder = folder_->path().toStdString() + "/";
    program_->settings.DataFilePath = program_->programFolder;
    program_->settings.DataFileName = "Test.lvd";
    // Both devices are reported present, so the sound controls can be used; the test without
    // devices builds its own state.
    program_->sound.wavePresent = true;
    program_->sound.midiPresent = true;
    // Callers pass real slides only; the spare last row is added here, so an empty list gives a
    // show without slides.
    slides.push_back(Slide{});
    program_->show.slides = slides;
    program_->show.SlideCopy = slides;
    program_->show.header.SlideDelay = delay;
    // Transitions start switched on, which the colour checks rely on.
    program_->show.header.UseTransitions = -1;
    dialogs_ = std::make_unique<NotedDialogs>();
    window_ = std::make_unique<SetupWindow>(*program_, *dialogs_);
    window_->Open();
    window_->show();
    // Only a warning, so tests that do not depend on exposure still give a result.
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("the setup window was not exposed");
    return *window_;
  }
  Show& show() { return program_->show; }
  // Stops at SlideCount(), so unlike the stored slides the result does not contain the spare row.
  std::vector<std::string> Images() {
    std::vector<std::string> images;
    for (int row = 0; row < show().SlideCount(); ++row) images.push_back(show().slides[std::size_t(row)][field::ImageFile]);
    return images;
  }
  // Searches by accessible name, not by caption, and gives null when no button carries it.
  QAbstractButton* ButtonNamed(const QString& name) {
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>())
      if (button->accessibleName() == name) return button;
    return nullptr;
  }
  // Keys go to the playlist itself, as if it had the focus.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window_->playlist(), Qt::Key(key), modifiers);
  }

private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    boxes_ = std::make_unique<forms::MsgBoxRecorder>();
  }
  void cleanup() {
    // The window goes first, while the recorder still exists to take any box raised on the way
    // out.
    window_.reset();
    boxes_.reset();
  }

  void playlistButtonsAndKeys_data() {
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("steps");  // A add, C copy, V paste, X remove, E erase; y/n answers the question
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("messages");
    // One empty name is one empty slide, not an empty show; Open() adds the spare row to it.
    QTest::newRow("add on an empty playlist") << QStringList{""} << 0 << "A" << QStringList{"", ""} << QStringList{};
    QTest::newRow("add below the current slide") << QStringList{"a", "b"} << 0 << "A" << QStringList{"a", "", "b"} << QStringList{};
    QTest::newRow("remove the only slide, then add")
        << QStringList{"only"} << 0 << "XyA" << QStringList{""}
        << QStringList{"Are you sure you want to remove slide # 1"};
    // Removing a leaves b at row 0, and the paste goes over b, so the result is a and c.
    QTest::newRow("remove then paste puts it back")
        << QStringList{"a", "b", "c"} << 0 << "XyVy" << QStringList{"a", "c"}
        << QStringList{"Are you sure you want to remove slide # 1", "Are you sure you want to paste into slide # 1"};
    // The empty buffer is reported before any question, so no answer letter follows.
    QTest::newRow("paste with an empty buffer") << QStringList{"a"} << 0 << "V" << QStringList{"a"}
                                                << QStringList{"Nothing to Paste!"};
    // The two literals join to "CVn". Copy asks nothing, so the one answer belongs to the paste.
    QTest::newRow("copy then paste, answered no") << QStringList{"a", "b"} << 0 << "C" "Vn" << QStringList{"a", "b"}
                                                   << QStringList{"Are you sure you want to paste into slide # 1"};
    // Clearing leaves one empty slide, not a show without slides.
    QTest::newRow("clear, answered yes") << QStringList{"a", "b"} << 1 << "Ey" << QStringList{""}
                                         << QStringList{"Are you sure you want to erase the playlist?"};
    QTest::newRow("remove answered no") << QStringList{"a"} << 0 << "Xn" << QStringList{"a"}
                                        << QStringList{"Are you sure you want to remove slide # 1"};
  }
  void playlistButtonsAndKeys() {
    QFETCH(QStringList, images);
    QFETCH(int, current);
    QFETCH(QString, steps);
    QFETCH(QStringList, after);
    QFETCH(QStringList, messages);
    std::vector<Slide> slides;
    for (const QString& image : images) slides.push_back(Picture(image.toStdString()));
    SetupWindow& window = Open(slides);
    window.SetCurrentRow(current);
    for (QChar step : steps) {
      // An answer letter is no step of its own; it is read together with the step before it.
      if (step == 'y' || step == 'n') continue;
      int at = int(steps.indexOf(step));
      // Queued before the key is sent, because the question is asked and answered while the key
      // click is still running.
      if (at + 1 < steps.size() && (steps[at + 1] == 'y' || steps[at + 1] == 'n'))
        boxes_->answers.push_back(steps[at + 1] == 'y' ? forms::IDYES : forms::IDNO);
      // The keys with Ctrl (and the same with Shift); Clear has only its button.
      switch (step.toLatin1()) {
        case 'A': Key(Qt::Key_A, Qt::ControlModifier); break;
        case 'C': Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); break;
        case 'V': Key(Qt::Key_V, Qt::ControlModifier); break;
        case 'X': Key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier); break;
        case 'E': ButtonNamed("Clear")->click(); break;
        default: QFAIL("unknown step");
      }
    }
    std::vector<std::string> expected;
    for (const QString& image : after) expected.push_back(image.toStdString());
    QCOMPARE(Images(), expected);
    // The table shows slides only, so the spare row must not be counted.
    QCOMPARE(window.model().rowCount(), int(after.size()));
    QCOMPARE(show().slides.back(), Slide{});  // the spare row stays empty and last
    QStringList shown;
    for (const auto& box : boxes_->shown) shown << QString::fromStdString(box.text);
    // The whole list is compared, so a missing question fails as surely as an extra one.
    QCOMPARE(shown, messages);
  }

  void addMakesTheNewSlideCurrent() {
    SetupWindow& window = Open({Picture("")});
    ButtonNamed("Add")->click();
    // The window and the view each report a current row, and both must have moved to the new
    // slide.
    QCOMPARE(window.CurrentRow(), 1);
    QCOMPARE(window.playlist().CurrentRow(), 1);
  }

  void questionsHaveTheirTitles() {
    SetupWindow& window = Open({Picture("a"), Picture("b")});
    boxes_->answers = {forms::IDNO, forms::IDNO, forms::IDNO, forms::IDNO};
    // Fills the buffer; with nothing to paste, Paste() would show a message instead of its
    // question.
    window.Copy();
    window.Paste();
    window.Remove();
    // The earlier answers were no, so both slides are still there to ask about. Four answers serve
    // the four questions, as Copy() asks none.
    window.Clear();
    window.DupeToEnd();
    QStringList titles;
    for (const auto& box : boxes_->shown) {
      titles << QString::fromStdString(box.title);
      QCOMPARE(box.buttons(), forms::MB_YESNO);
    }
    QCOMPARE(titles, (QStringList{"Paste List Item", "Delete List Item", "Clear Playlist", "Duplicate Position"}));
  }

  void columnEntries_data() {
    QTest::addColumn<QString>("wave");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("soundEntry");
    QTest::addColumn<QString>("textEntry");
    QTest::newRow("eleven characters") << "bell.wav" << "Eleven char" << "bell" << "Eleven char";
    QTest::newRow("twelve characters") << "bell.wav.bak" << "Twelve chars" << "bell" << "Twelve ch...";
    QTest::newRow("capital extension") << "BELL.WAV" << "" << "" << "";
  }
  void columnEntries() {
    QFETCH(QString, wave);
    QFETCH(QString, message);
    QFETCH(QString, soundEntry);
    QFETCH(QString, textEntry);
    Slide slide = Picture("a", wave.toStdString());
    slide[field::OverlayText] = message.toStdString();
    SetupWindow& window = Open({slide});
    QCOMPARE(window.model().index(0, SoundColumn).data().toString(), soundEntry);
    QCOMPARE(window.model().index(0, TextColumn).data().toString(), textEntry);
  }

  void doubleClickPerColumn() {
    SetupWindow& window = Open({Picture("a"), Picture("b")});
    window.SetCurrentRow(1);
    // The noted dialogs answer false, so each of these four requests also ends in a message box.
    for (int column : {PictureColumn, SoundColumn, TransitionColumn, TextColumn}) window.ActivateColumn(1, column);
    QCOMPARE(dialogs_->calls, (QStringList{"pictures 1", "sound 1", "transitions 1", "text 1"}));
    // Each of them could not open.
    QCOMPARE(boxes_->shown.size(), std::size_t(4));
    QCOMPARE(boxes_->shown.back().text, std::string(text::kSelectIndex));
    // The position column steps the placement.
    window.ActivateColumn(1, PositionColumn);
    // The slide was made without a position, for which the next code would be "Ctr". "TL" shows
    // that "Ctr" had already been filled in before the step.
    QCOMPARE(show().slides[1][field::Position], std::string("TL"));
    QCOMPARE(window.model().index(1, PositionColumn).data().toString(), QString("TL"));
    // Enter does what a double click does.
    window.playlist().setCurrentIndex(window.model().index(1, PositionColumn));
    Key(Qt::Key_Return);
    QCOMPARE(show().slides[1][field::Position], std::string("BL"));
    // No slide: "Please select a list index."
    Open({});
    // Open() made new dialogs with an empty call list, but the recorder is the same throughout the
    // test, so its earlier boxes have to be dropped.
    boxes_->shown.clear();
    window_->ActivateColumn(-1, PictureColumn);
    QCOMPARE(boxes_->shown.back().text, std::string(text::kSelectIndex));
    QVERIFY(dialogs_->calls.isEmpty());
  }

  // An entry such as "View/Preview" listed without "View" is enabled inside a disabled submenu.
  // The test filters those out, so with no picture and an empty buffer nothing remains, and with a
  // full buffer only "Paste".
  void pictureAndSoundMenus_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("bufferFull");
    QTest::addColumn<QStringList>("enabledPicture");
    QTest::newRow("no picture, empty buffer") << false << false << QStringList{"Edit/Choose Editor", "View/Preview", "View/Thumbnail"};
    QTest::newRow("picture, empty buffer")
        << true << false
        << QStringList{"Change", "Clear", "Copy", "Edit", "Edit/Choose Editor", "Edit/Open in Editor", "Move", "View",
                       "View/Preview", "View/Thumbnail"};
    QTest::newRow("no picture, full buffer")
        << false << true << QStringList{"Edit/Choose Editor", "Paste", "View/Preview", "View/Thumbnail"};
  }
  void pictureAndSoundMenus() {
    QFETCH(bool, hasFile);
    QFETCH(bool, bufferFull);
    QFETCH(QStringList, enabledPicture);
    // The second slide always has a picture, so the buffer can be filled without giving the first
    // slide one.
    SetupWindow& window = Open({Picture(hasFile ? "a.bmp" : ""), Picture("b.bmp")});
    if (bufferFull) {
      window.SetCurrentRow(1);
      window.CopyFilesOf(FilePair::Picture);
    }
    // The copy was made from row 1; the menu under test belongs to row 0.
    window.SetCurrentRow(0);
    forms::PopupRecorder popups;
    window.ShowColumnMenu(0, PictureColumn, false);
    QCOMPARE(popups.shown.size(), std::size_t(1));
    QCOMPARE(popups.shown[0].title, QString("mnuIPop"));
    QCOMPARE(popups.shown[0].entries,
             (QStringList{"View", "View/Thumbnail", "View/Preview", "-", "Edit", "Edit/Open in Editor", "Edit/Choose Editor",
                          "-", "Change", "Move", "Copy", "Paste", "Clear"}));
    QStringList enabled = popups.shown[0].enabled;
    // Entries inside a disabled submenu cannot be reached.
    QStringList reachable;
    // The part before the slash names the submenu: "Edit/Choose Editor" counts only when "Edit" is
    // enabled as well.
    for (const QString& entry : enabled)
      if (!entry.contains('/') || enabled.contains(entry.section('/', 0, 0))) reachable << entry;
    QStringList expected;
    for (const QString& entry : enabledPicture)
      if (!entry.contains('/') || enabledPicture.contains(entry.section('/', 0, 0))) expected << entry;
    // Sorted, because only the set matters here; the order of the menu was checked above.
    reachable.sort();
    expected.sort();
    QCOMPARE(reachable, expected);
  }

  void soundMenuEntries() {
    SetupWindow& window = Open({Picture("a", "x.wav"), Picture("b")});
    forms::PopupRecorder popups;
    // The choice is queued before the menu is shown, since the menu is answered inside the call.
    // Each later menu gets its own.
    popups.choices = {"Copy"};
    window.ShowColumnMenu(0, SoundColumn, false);
    QCOMPARE(popups.shown[0].title, QString("mnuSPop"));
    QCOMPARE(popups.shown[0].entries, (QStringList{"Listen", "-", "Edit", "Edit/Open in Editor", "Edit/Choose Editor", "-",
                                                   "Change", "Move", "Copy", "Paste", "Clear"}));
    boxes_->answers = {forms::IDYES};
    popups.choices = {"Paste"};
    window.ShowColumnMenu(1, SoundColumn, false);
    QCOMPARE(boxes_->shown.back().text, std::string("Are you sure you want to paste x.wav into "));
    QCOMPARE(boxes_->shown.back().title, std::string("Paste Wave"));
    QCOMPARE(show().slides[1][field::WaveFile], std::string("x.wav"));
    popups.choices = {"Clear"};
    window.ShowColumnMenu(0, SoundColumn, false);
    QCOMPARE(show().slides[0][field::WaveFile], std::string());
    // Listen on a wave that is not there.
    show().slides[1][field::WavePath] = folder_->path().toStdString() + "/";
    popups.choices = {"Listen"};
    window.ShowColumnMenu(1, SoundColumn, false);
    QCOMPARE(boxes_->shown.back().text, "Sorry, but I cannot play this sound.  The file : \"" +
                                            folder_->path().toStdString() + "/x.wav\" was not found.");
    // Without a wave device the help line says so and nothing plays.
    program_->sound.wavePresent = false;
    window.Listen();
    QCOMPARE(window.helpLine().text(), QString("Sorry, your computer does not appear to support wave file playback."));
    QVERIFY(!window.wavePlaying());
  }

  void transitionAndPositionMenus() {
    SetupWindow& window = Open({Picture("a"), Picture("b"), Picture("c")});
    forms::PopupRecorder popups;
    popups.choices = {"Other/Random Block"};
    window.ShowColumnMenu(0, TransitionColumn, false);
    QCOMPARE(show().slides[0][field::EffectNumber], std::string("53"));
    // The column shows the effect's name, "Random Blocks", which differs from the menu entry
    // "Random Block" that chose it.
    QCOMPARE(window.model().index(0, TransitionColumn).data().toString(), QString("Random Blocks"));
    QCOMPARE(popups.shown[0].title, QString("mnuTPop"));
    QCOMPARE(popups.shown[0].entries.size(), qsizetype(1 + 6 + 53));

    popups.choices = {"Bot Right"};
    window.ShowColumnMenu(0, PositionColumn, false);
    // The menu wording and the stored code differ: "Bot Right" is kept as "BR".
    QCOMPARE(show().slides[0][field::Position], std::string("BR"));
    QCOMPARE(popups.shown[1].entries, (QStringList{"Center", "Top Left", "Bot Left", "Top Right", "Bot Right", "Tiled", "Stretch",
                                                   "Fit", "-", "Dupe to End"}));
    // The question must be answered yes for the setting of row 0 to reach rows 1 and 2.
    boxes_->answers = {forms::IDYES};
    popups.choices = {"Dupe to End"};
    window.ShowColumnMenu(0, PositionColumn, false);
    QCOMPARE(boxes_->shown.back().text, std::string("Are you sure you want to copy this position setting to the end of the list?"));
    QCOMPARE(show().slides[2][field::Position], std::string("BR"));
  }

  void messageEditor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored");
    QTest::newRow("enter keeps it") << int(Qt::Key_Return) << "Hello there";
    QTest::newRow("escape drops it") << int(Qt::Key_Escape) << "old";
  }
  void messageEditor() {
    QFETCH(int, key);
    QFETCH(QString, stored);
    Slide slide = Picture("a");
    slide[field::OverlayText] = "old";
    SetupWindow& window = Open({slide});
    // No popup recorder is needed: for the text column this call opens an editor in place instead
    // of a menu.
    window.ShowColumnMenu(0, TextColumn, false);
    QLineEdit* editor = window.ActiveEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("old"));
    editor->setText("Hello there");
    QTest::keyClick(editor, Qt::Key(key));
    // Asked through the window, because the editor pointer may no longer be valid once the key has
    // closed it.
    QVERIFY(!window.ActiveEditor());
    QCOMPARE(QString::fromStdString(show().slides[0][field::OverlayText]), stored);
  }

  void offsetEditor_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a number") << "1.5" << true;
    // Empty text is accepted although it is no number; it is how an offset is removed.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("not a number") << "soon" << false;
  }
  void offsetEditor() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    SetupWindow& window = Open({Picture("a"), Picture("b")});
    window.ShowColumnMenu(0, TimeColumn, false);
    // The call for row 0 must leave no editor behind, or the next check could pass on the wrong
    // one.
    QVERIFY(!window.ActiveEditor());  // not for the first slide
    window.ShowColumnMenu(1, TimeColumn, false);
    QLineEdit* editor = window.ActiveEditor();
    QVERIFY(editor);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    if (accepted) {
      QVERIFY(!window.ActiveEditor());
      QCOMPARE(QString::fromStdString(show().slides[1][field::TimeOffset]), typed);
      // The message may be built even when the check passes, and back() on an empty list is
      // undefined, hence the inner test.
      QVERIFY2(boxes_->shown.empty(), boxes_->shown.empty() ? "" : boxes_->shown.back().text.c_str());
    } else {
      // The same editor must still be open, so the user can correct the text, and the stored
      // offset stays as it was.
      QCOMPARE(window.ActiveEditor(), editor);
      QCOMPARE(boxes_->shown.back().text, std::string("Time offset must be a numeric value"));
      QCOMPARE(show().slides[1][field::TimeOffset], std::string());
    }
  }

  void moveByDragAndDrop() {
    SetupWindow& window = Open({Picture("a.bmp"), Picture("b.bmp"), Picture("c.bmp")});
    QString dragged;
    // Replaces the drag with a note of its row, column and file name, so no real drag is started.
    window.playlist().startMove = [&](int row, int column, const QString& name) {
      dragged = QString("%1 %2 %3").arg(row).arg(column).arg(name);
    };
    window.SetCurrentRow(0);
    window.StartMove(FilePair::Picture);
    QCOMPARE(dragged, QString("0 0 a.bmp"));
    boxes_->answers = {forms::IDYES};
    window.DropMove(0, PictureColumn, 2);
    QCOMPARE(boxes_->shown.back().text, std::string("Move image here?"));
    QCOMPARE(boxes_->shown.back().title, std::string("Move Image"));
    // A move replaces what the target had and empties the source: c.bmp is gone and row 0 has no
    // picture.
    QCOMPARE(Images(), (std::vector<std::string>{"", "b.bmp", "a.bmp"}));
    // A drop below the last slide does nothing.
    std::size_t asked = boxes_->shown.size();
    // Row 3 is the spare row. The refusal comes before the question, so the number of boxes must
    // not grow.
    window.DropMove(1, PictureColumn, 3);
    QCOMPARE(boxes_->shown.size(), asked);
    // A real drop event on the view's third row of the sound column.
    show().slides[0][field::WaveFile] = "w.wav";
    boxes_->answers = {forms::IDNO};
    auto* data = new QMimeData;
    // The payload is the source row and column as text: row 0, column 1, which is the sound
    // column.
    data->setData(kMoveMimeType, "0 1");
    QRect cell = window.playlist().visualRect(window.model().index(2, SoundColumn));
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(cell.center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Item views take drag and drop events through their viewport, and visualRect() gives the cell
    // in viewport coordinates.
    QApplication::sendEvent(window.playlist().viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(cell.center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.playlist().viewport(), &drop);
    QCOMPARE(boxes_->shown.back().title, std::string("Move Wave File"));
    QCOMPARE(show().slides[0][field::WaveFile], std::string("w.wav"));  // answered no
    // Neither event owns the data, so it is freed here, after the last event that refers to it.
    delete data;
  }

  // Plus and minus move the delay by 500 and a digit sets it to 3000 times its value, all held
  // between 100 and 30000. So 300 minus 500 becomes 100, and 4 becomes 12000.
  void delayKeys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("label");
    QTest::newRow("plus") << 2000 << int(Qt::Key_Plus) << 2500 << "2.5";
    QTest::newRow("plus at the top") << 30000 << int(Qt::Key_Plus) << 30000 << "30";
    QTest::newRow("minus at the bottom") << 300 << int(Qt::Key_Minus) << 100 << "0.1";
    QTest::newRow("digit 4") << 2000 << int(Qt::Key_4) << 12000 << "12";
    QTest::newRow("digit 0 is clamped") << 2000 << int(Qt::Key_0) << 100 << "0.1";
    // A negative key stands for the same key pressed on the keypad.
    QTest::newRow("keypad 9") << 2000 << -int(Qt::Key_9) << 27000 << "27";
  }
  void delayKeys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, delay);
    QFETCH(QString, label);
    SetupWindow& window = Open({Picture("a"), Picture("b")}, int16_t(start));
    Qt::KeyboardModifiers modifiers = key < 0 ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(&window.delayBar(), Qt::Key(std::abs(key)), modifiers);
    QCOMPARE(int(show().header.SlideDelay), delay);
    QCOMPARE(window.delayBar().value(), delay);
    // The label gives seconds without trailing zeros, 2500 as "2.5" and 30000 as "30", unlike the
    // time column with its two decimals.
    QCOMPARE(window.delayLabel().text(), label);
    // Leaving the bar brings the time column up to date.
    window.delayBar().setFocus();
    window.playlist().setFocus();
    // Called directly, so the check does not depend on the focus change reaching the bar.
    window.DelayLeft();
    // The slides have no extra times, so row 1 starts after exactly one delay: 2500 reads "2.50".
    QCOMPARE(window.model().index(1, TimeColumn).data().toString(), QString::fromStdString(TimeText(delay / 1000.0)));
  }

  void delayOfZeroReadsAsOneSecond() {
    SetupWindow& window = Open({Picture("a")}, 0);
    // The zero is replaced in the show itself, not only on the label.
    QCOMPARE(int(show().header.SlideDelay), 1000);
    QCOMPARE(window.delayLabel().text(), QString("1"));
  }

  void volumeSlider_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("label");
    QTest::newRow("far right") << 2075 << 65500 << "100";
    QTest::newRow("far left") << 0 << 0 << "0";
  }
  void volumeSlider() {
    QFETCH(int, twips);
    QFETCH(int, volume);
    QFETCH(QString, label);
    SetupWindow& window = Open({Picture("a")});
    VolumeSlider& slider = window.waveSlider();
    int span = slider.width() - 1;
    // Turns twips into a pixel. The last pixel is width minus one, so 2075 twips lands exactly on
    // it and 0 on the first.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(int(std::lround(double(twips) * span / 2075)), slider.height() / 2));
    QCOMPARE(slider.Volume(), volume);
    QCOMPARE(int(program_->settings.WaveVol), volume);
    QCOMPARE(slider.label()->text(), label);
  }

  void volumeKeys() {
    SetupWindow& window = Open({Picture("a")});
    VolumeSlider& slider = window.midiSlider();
    QTest::keyClick(&slider, Qt::Key_7);
    // A digit sets the level to 200 twips times its value. At 32.75 volume units per twip, 1400
    // gives the 45850 below.
    QCOMPARE(slider.LevelTwips(), 1400);
    QCOMPARE(int(program_->settings.MidiVol), 45850);
    QTest::keyClick(&slider, Qt::Key_Plus);
    // The size of the step is left open here; the test only asks that minus takes back exactly
    // what plus added.
    QVERIFY(slider.LevelTwips() > 1400);
    QTest::keyClick(&slider, Qt::Key_Minus);
    QCOMPARE(slider.LevelTwips(), 1400);
  }

  void volumeArithmetic() {
    QCOMPARE(VolumeAtTwips(2075), 65500);  // 67956 is above 65000
    QCOMPARE(VolumeAtTwips(1984), 64976);
    // The volume jumps to its top value above 65000: 1984 twips give 64976 and stay, while 1985
    // would give 65008 and become 65500.
    QCOMPARE(VolumeAtTwips(1985), 65500);
    QCOMPARE(VolumeAtTwips(-5), 0);
    QCOMPARE(VolumePercent(65500), 100);
    // A digit ignores both the old level and the step. Plus and minus use the step of 3 and stop
    // at 2075 and 0.
    QCOMPARE(*LevelAfterKey(1000, '7', 3), 1400);
    QCOMPARE(*LevelAfterKey(2074, '+', 3), 2075);
    QCOMPARE(*LevelAfterKey(1, '-', 3), 0);
    // Any other key yields no level, so the result has to be tested before it is used.
    QVERIFY(!LevelAfterKey(1, 'x', 3));
  }

  void switchesColourAndEnable() {
    SetupWindow& window = Open({Picture("a")});
    // Trimmed because ButtonNamed() wants an exact match and a caption may have spaces around it.
    auto box = [&](const char* name) { return qobject_cast<QCheckBox*>(ButtonNamed(QString(name).trimmed())); };
    auto colour = [&](int column) { return window.model().index(0, column).data(Qt::ForegroundRole).value<QColor>(); };
    QCOMPARE(colour(TransitionColumn), QColor(Qt::black));
    box(text::kUseTransitions)->click();
    QCOMPARE(int(show().header.UseTransitions), 0);
    QCOMPARE(colour(TransitionColumn), QColor(128, 128, 128));
    box(text::kPlayWaves)->click();
    QCOMPARE(colour(SoundColumn), QColor(Qt::black));
    QVERIFY(!ButtonNamed("Set")->isEnabled());
    box(text::kPassword)->click();
    // Switches are stored as -1 for on and 0 for off.
    QCOMPARE(int(program_->settings.PwdEnabled), -1);
    QVERIFY(ButtonNamed("Set")->isEnabled());
    QVERIFY(!ButtonNamed("File")->isEnabled());
    box(text::kPlayMidi)->click();
    QVERIFY(ButtonNamed("File")->isEnabled());
  }

  void withoutSoundDevices() {
    // Open() is not used, since it reports both devices present. The locals are declared so that
    // the window is destroyed before the state and dialogs it uses.
    window_.reset();
    ProgramState program;
    program.show.slides = {Picture("a"), Slide{}};
    // A volume above zero, so a hidden level can only come from the missing device.
    program.settings.WaveVol = 30000;
    NotedDialogs dialogs;
    SetupWindow window(program, dialogs);
    window.Open();
    QCheckBox* waves = nullptr;
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
      if (box->text() == text::kPlayWaves) waves = box;
    QVERIFY(waves && !waves->isEnabled());
    QVERIFY(!window.waveSlider().LevelShown());
    QCOMPARE(window.waveSlider().label()->text(), QString("Vol"));
  }

  void everyControlHasANameAndItsHelp() {
    SetupWindow& window = Open({Picture("a")});
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                     qobject_cast<QAbstractSlider*>(widget) || dynamic_cast<VolumeSlider*>(widget);
      // Children whose names start with "qt_" are parts Qt makes for its own widgets and need no
      // name from the window.
      if (!control || widget->parentWidget() == nullptr || widget->objectName().startsWith("qt_")) continue;
      if (widget->inherits("QScrollBar") && widget != &window.delayBar() && !widget->accessibleName().isEmpty()) continue;
      if (widget->inherits("QScrollBar") && widget != &window.delayBar()) continue;  // the view's own bars
      // The class name is the message, since a control without a name could not be identified
      // otherwise.
      QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
    }
    // The help line shows a control's help text and the F1 hint while it has the focus.
    ButtonNamed("Add")->setFocus();
    QCOMPARE(window.helpLine().text(), QString(text::kHelpAdd) + "  - For More Help, Press F1.");
    QCOMPARE(ButtonNamed("Add")->accessibleDescription(), QString(text::kHelpAdd));
  }

  void cancelPutsBackTheVolumesAndSavesNothing() {
    SetupWindow& window = Open({Picture("a")});
    program_->settings.WaveVol = 0;
    // One pixel beyond the last one, which must still give the top volume and no more.
    window.waveSlider().SetFromPixel(window.waveSlider().width());
    QCOMPARE(int(program_->settings.WaveVol), 65500);
    window.Cancel();
    QVERIFY(!window.Accepted());
    QCOMPARE(int(program_->settings.WaveVol), 0);
    // Saving would have created this file in the test's own folder.
    QVERIFY(!QFile::exists(folder_->filePath("Test.lvd")));
  }

  void closeButtonAsksAboutChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yes saves") << int(forms::IDYES) << true << true;
    QTest::newRow("no leaves") << int(forms::IDNO) << true << false;
    QTest::newRow("cancel stays") << int(forms::IDCANCEL) << false << false;
  }
  void closeButtonAsksAboutChanges() {
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, accepted);
    SetupWindow& window = Open({Picture("a")});
    // Marks the show as saved in its present form, so the slide added next is the change the
    // question is about.
    RememberSaved(show());
    window.Add();
    boxes_->answers = {answer};
    // Takes the same path as the close button of the title bar, through the window's close event.
    window.close();
    QCOMPARE(boxes_->shown.back().text, std::string("Do you want to save the current data file Test.lvd first?"));
    QCOMPARE(boxes_->shown.back().title, std::string("Save Changes"));
    // Only the cancel answer leaves the window open; yes and no both close it and differ in
    // whether it counts as accepted.
    QCOMPARE(!window.isVisible(), closed);
    QCOMPARE(window.Accepted(), accepted);
  }

  void thumbnailStoresTheLoadTime() {
    // A real file is needed, because the load time is stored only when a picture has been loaded.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder_->filePath("small.bmp"), "BMP"));
    Slide slide = Picture("small.bmp");
    slide[field::ImagePath] = folder_->path().toStdString() + "/";
    SetupWindow& window = Open({slide, Picture("")});
    Key(Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!window.thumbnail().pixmap().isNull());
    QVERIFY(!show().slides[0][field::LoadTime].empty());
    window.SetCurrentRow(1);
    window.ShowThumbnail();
    QCOMPARE(boxes_->shown.back().text, std::string("No Image to Display!"));
    // A file that is no picture: the load error is reported and the thumbnail stays.
    QFile bad(folder_->filePath("bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    // Uses the working folder of the first slide, so the contents of the file are the only thing
    // wrong.
    show().slides[1][field::ImagePath] = show().slides[0][field::ImagePath];
    show().slides[1][field::ImageFile] = "bad.bmp";
    std::size_t before = boxes_->shown.size();
    window.ShowThumbnail();
    // Only the number of boxes is checked; the wording of the load error is left open.
    QCOMPARE(boxes_->shown.size(), before + 1);
    QVERIFY(!window.thumbnail().pixmap().isNull());
    // A failed load must not leave a time behind, as it would be added to the time column.
    QVERIFY(show().slides[1][field::LoadTime].empty());
  }

  void editorCaptionsNameTheEditor() {
    // An empty file is enough: the caption depends on the editor being found, and nothing is
    // started.
    QFile editor(folder_->filePath("painter"));
    QVERIFY(editor.open(QIODevice::WriteOnly));
    editor.close();
    window_.reset();
    Open({Picture("a.bmp")});
    program_->settings.IEditPath = folder_->path().toStdString();
    program_->settings.IEditName = "painter";
    program_->settings.SEditName = "missing";
    // Opened a second time so that the window takes in the editor settings changed since the
    // first.
    window_->Open();
    forms::PopupRecorder popups;
    window_->ShowColumnMenu(0, PictureColumn, false);
    QVERIFY(popups.shown[0].entries.contains("Edit/Open in painter"));
    show().slides[0][field::WaveFile] = "a.wav";
    window_->ShowColumnMenu(0, SoundColumn, false);
    // No file called "missing" was created, so the caption falls back to the general word.
    QVERIFY(popups.shown[1].entries.contains("Edit/Open in Editor"));
  }

  void aboutAndHelp() {
    SetupWindow& window = Open({Picture("a")});
    window.About();
    QCOMPARE(boxes_->shown.back().title, std::string("About Lumivane Pro"));
    // rfind with position 0 tests whether the text starts with the name.
    QVERIFY(boxes_->shown.back().text.rfind("Lumivane Pro", 0) == 0);
    ButtonNamed("Add")->setFocus();
    QTest::keyClick(ButtonNamed("Add"), Qt::Key_F1);
    QWidget* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowTitle() == "Lumivane Pro Help" && top->isVisible()) help = top;
    QVERIFY(help);
    // Closed here, because a help window left visible could be taken for the player by the preview
    // test's search for top-level windows.
    help->close();
  }

  void timeSummary() {
    Slide slide = Picture("sunset.bmp");
    slide[field::LoadTime] = "0.5";
    slide[field::EffectTime] = "1.234";
    slide[field::TimeOffset] = "2";
    TimeSummary summary = SummaryOf(slide);
    QCOMPARE(summary.caption, std::string("Time Sum : sunset.bmp"));
    // Load, effect, overlay and offset, each with a leading space and two decimals. The overlay
    // time was never set and counts as zero.
    QCOMPARE(summary.values, (std::array<std::string, 4>{" 0.50", " 1.23", " 0.00", " 2.00"}));
  }

  void playlistShowsWholeRowsAtAnyHeight() {
    std::vector<Slide> slides;
    // Sixty slides need more room than the window has, so the view must scroll.
    for (int i = 0; i < 60; ++i) slides.push_back(Picture("p" + std::to_string(i)));
    SetupWindow& window = Open(slides);
    PlaylistView& view = window.playlist();
    const int rowHeight = view.verticalHeader()->defaultSectionSize();
    const int start = window.height();
    // Grows the window by up to about one row in steps of 3 pixels, so heights that do not fit
    // whole rows come up as well.
    for (int extra = 0; extra <= rowHeight; extra += 3) {
      window.resize(window.width(), start + extra);
      // Lets the new size work through the layout before the heights are measured.
      QCoreApplication::processEvents();
      QCOMPARE(view.viewport()->height() % rowHeight, 0);
      QVERIFY(view.viewport()->height() >= rowHeight * 9);
      // With unequal heights the row headers and the rows would scroll apart.
      QCOMPARE(view.verticalHeader()->height(), view.viewport()->height());
    }
    // Scrolled to the end, the last slide is shown whole.
    window.SetCurrentRow(59);
    QRect last = view.visualRect(window.model().index(59, PictureColumn));
    // QRect::bottom() is the last pixel inside the rectangle, so it has to be strictly less than
    // the height.
    QVERIFY(last.bottom() < view.viewport()->height());
  }

  void listenPlaysTheWaveUntilTheSoundColumnIsLeft() {
    // Three seconds leave time for the checks to run while the wave is still playing.
    WriteWave(folder_->filePath("tone.wav"), 3);
    Slide slide = Picture("a", "tone.wav");
    slide[field::WavePath] = folder_->path().toStdString() + "/";
    SetupWindow& window = Open({slide, Picture("b")});
    // The wave stops when the current cell leaves the sound column, so the cell has to be there
    // first.
    window.playlist().setCurrentIndex(window.model().index(0, SoundColumn));
    forms::PopupRecorder popups;
    popups.choices = {"Listen"};
    window.ShowColumnMenu(0, SoundColumn, false);
    QVERIFY2(boxes_->shown.empty(), boxes_->shown.empty() ? "" : boxes_->shown.back().text.c_str());
    QVERIFY(window.wavePlaying());
    // Asks the device itself, so the window's own flag is not the only evidence.
    QCOMPARE(ListenStatus("mode"), QString("playing"));
    // Listening again starts the wave over on the one device.
    window.Listen();
    QVERIFY(boxes_->shown.empty());
    QCOMPARE(ListenStatus("mode"), QString("playing"));
    // Moving within the column keeps it playing; leaving the column closes it.
    window.playlist().setCurrentIndex(window.model().index(1, SoundColumn));
    QCOMPARE(ListenStatus("mode"), QString("playing"));
    window.playlist().setCurrentIndex(window.model().index(1, PositionColumn));
    QVERIFY(!window.wavePlaying());
    // An empty reply means the device was closed, not merely stopped.
    QCOMPARE(ListenStatus("mode"), QString());
    // Ending setup closes a wave that still plays.
    window.playlist().setCurrentIndex(window.model().index(0, SoundColumn));
    window.Listen();
    QCOMPARE(ListenStatus("mode"), QString("playing"));
    // The window is never destroyed before this check, so Cancel() itself has to close the wave.
    window.Cancel();
    QCOMPARE(ListenStatus("mode"), QString());
  }

  void previewPlaysTheShowThenRefreshesAndReenables() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder_->filePath("a.bmp"), "BMP"));
    Slide slide = Picture("a.bmp");
    slide[field::ImagePath] = folder_->path().toStdString() + "/";
    slide[field::LoadTime] = "9";  // measured by an earlier run; the player measures it anew
    SetupWindow& window = Open({slide});
    auto timeShown = [&] { return window.model().index(0, TimeColumn).data().toString(); };
    auto pictureColour = [&] { return window.model().index(0, PictureColumn).data(Qt::ForegroundRole).value<QColor>(); };
    QCOMPARE(timeShown(), QString("9.00"));

    // While the player runs, the columns are grey; once it has loaded the slide, a key ends it.
    QColor colourWhilePlaying;
    bool playerSeen = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(50);
    // Preview() does not return until the player has ended, so this timer, started beforehand,
    // does the looking and the key press from within that call.
    connect(&poll, &QTimer::timeout, this, [&] {
      QWidget* player = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window_.get() && top->isVisible() && !qobject_cast<QMenu*>(top)) player = top;
      if (!player) return;
      playerSeen = true;
      // Waits for a new load time, but for no more than 200 ticks of 50 ms, about 10 seconds.
      // After that the player is ended anyway, and the check on the load time below reports the
      // failure.
      if (show().slides[0][field::LoadTime] == "9" && ++ticks < 200) return;
      // Read before the key is sent, while the player is still running and the columns are grey.
      colourWhilePlaying = pictureColour();
      // Stopped first, so that no further tick sends a second key while the player closes.
      poll.stop();
      QTest::keyClick(player, Qt::Key_Space);
    });
    poll.start();
    window.Preview();
    poll.stop();
    // Without this, a preview that never showed a window would be reported only as a wrong colour.
    QVERIFY(playerSeen);
    QCOMPARE(colourWhilePlaying, QColor(128, 128, 128));
    QVERIFY(show().slides[0][field::LoadTime] != "9");
    // The measured time differs from run to run, so the expected text is worked out from the show
    // as it now stands.
    QCOMPARE(timeShown(), QString::fromStdString(saver::setup::RefreshLists(show())[0][TimeColumn]));
    QCOMPARE(pictureColour(), QColor(Qt::black));
    for (const char* name : {"Add", "Copy", "Paste", "Remove", "Clear", "Preview", "OK"})
      QVERIFY2(ButtonNamed(name) && ButtonNamed(name)->isEnabled(), name);
  }
};

// Creates the QApplication that the widgets need and runs the private slots as tests; the moc
// include after it serves the Q_OBJECT class declared in this source file.
QTEST_MAIN(SetupWindowTest)
#include "setup_window_test.moc"
