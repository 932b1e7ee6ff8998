// The sound dialog in both modes: captions, choosing and clearing files, listening through the
// MCI layer (SDL's dummy driver, whose clock runs) and the file information.
#include <file_lists.h>
#include <mmsystem/mmsystem.h>
#include <sound_dialog.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::setup::SoundDialog;
using saver::setup::SoundMode;
namespace field = saver::field;
namespace setup = saver::setup;
namespace text = saver::setup::text;

namespace {

// A mono 16-bit PCM wave of `seconds` at 8000 samples per second.
void WriteWave(const std::string& path, double seconds) {
  // Every frame is one 16-bit sample, so one second gives 8000 frames and 16000 bytes of data.
  const uint32_t rate = 8000, frames = uint32_t(seconds * rate), data = frames * 2;
  std::ofstream out(path, std::ios::binary);
  // The bytes are written as they lie in memory. Wave files hold little-endian numbers, so the
  // helpers rely on a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // This size counts everything after itself: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data chunk's header, then the samples. One second gives 16036.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  // The format chunk is 16 bytes long and its order is fixed: PCM, one channel, samples per
  // second, bytes per second, bytes per frame, bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  // A sawtooth that climbs from 0 to 39 * 800 = 31200, within the signed 16-bit range, and starts
  // again every 40 samples, 200 times a second.
  for (uint32_t i = 0; i < frames; ++i) u16(uint16_t((i % 40) * 800));
}

// Collects the MCI commands sent while it lives. The observer holds this, so the destructor must
// remove it. Declare it before the dialog whose closing commands are to be seen, so that it is
// destroyed after it.
struct CommandLog {
  CommandLog() {
    mmsystem::SetCommandObserver([this](const std::string& command) { commands.push_back(command); });
  }
  ~CommandLog() { mmsystem::SetCommandObserver(nullptr); }
  bool Saw(const std::string& command) const {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  }
  std::vector<std::string> commands;
};

QListWidgetItem* FileItem(SoundDialog& dialog, const char* name) {
  auto found = dialog.Browser().FileList().findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

void ClickFile(SoundDialog& dialog, const char* name, Qt::MouseButton button = Qt::LeftButton) {
  QListWidget& list = dialog.Browser().FileList();
  QListWidgetItem* item = FileItem(dialog, name);
  // A failure here leaves only this helper; the calling slot carries on and fails at its own next
  // check.
  QVERIFY2(item, name);
  // List views take mouse events on their viewport, and visualItemRect gives the item's place in
  // the viewport's coordinates.
  QTest::mouseClick(list.viewport(), button, {}, list.visualItemRect(item).center());
}

}  // namespace

// initTestCase fills one folder that all slots share, so a file added by one slot is there for
// those after it. Choices in this dialog go straight into the state, without waiting for OK, which
// is why slots check the state right after a click. Playback is followed in two ways: Playing()
// gives the dialog's view, and CommandLog shows what reached the MCI layer.
class SoundDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::string Folder() const { return folder_.path().toStdString(); }

private slots:
  void initTestCase() {
    WriteWave(Folder() + "/tone.wav", 1.0);
    // Long enough to be still playing when testButtonPlaysAndStops stops it, even after its wait
    // of up to 3 seconds.
    WriteWave(Folder() + "/long.wav", 30.0);
    // The contents do not matter: the MIDI file is only listed and named, never played, and the
    // text file is there to be filtered out.
    std::ofstream(Folder() + "/music.mid") << "not really";
    std::ofstream(Folder() + "/other.txt") << "x";
  }

  void captions_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::newRow("with picture") << "sea.jpg" << 1 << "Select wave for sea.jpg";
    QTest::newRow("without picture") << "" << 1 << "Select wave for Slide #1";
    // The number in the caption is the row itself, counted from 0, so the first slide is #0.
    QTest::newRow("first slide without picture") << "" << 0 << "Select wave for Slide #0";
  }
  void captions() {
    QFETCH(QString, picture);
    QFETCH(int, row);
    QFETCH(QString, caption);
    auto state = StateWithSlides(2);
    state.show.slides[std::size_t(row)][field::ImageFile] = picture.toStdString();
    SoundDialog dialog(nullptr, state, row, SoundMode::Sound);
    QCOMPARE(dialog.windowTitle(), caption);
    // Previous must be disabled on row 0; on later rows this check accepts either state.
    QVERIFY(!Find<QPushButton>(dialog, "Previous")->isEnabled() || row > 0);
  }

  void midiCaptionsAndClear() {
    auto state = StateWithSlides(1);
    state.show.header.MidiFolder = Folder();
    state.show.header.MidiFile = "music.mid";
    // Repeat is stored as -1 for on and 0 for off.
    state.show.header.MidiRepeat = -1;
    int row = 0;
    SoundDialog dialog(nullptr, state, row, SoundMode::Midi);
    QCOMPARE(dialog.windowTitle(), QString(text::kSelectMidiDirectory));
    QCOMPARE(Find<QLabel>(dialog, "File")->text(), QString("Midi : music.mid"));
    QVERIFY(Find<QCheckBox>(dialog, "Repeat")->isChecked());
    // The MIDI file belongs to the whole show, not to a slide, so this mode has no button for
    // moving between slides.
    QVERIFY(!Find<QPushButton>(dialog, "Previous"));
    QCOMPARE(dialog.Browser().FileList().count(), 1);  // *.mid;*.rmi only
    Find<QCheckBox>(dialog, "Repeat")->setChecked(false);
    QCOMPARE(state.show.header.MidiRepeat, int16_t(0));
    Click(dialog, "Clear");
    QVERIFY(state.show.header.MidiFile.empty());
    QVERIFY(state.show.header.MidiFolder.empty());
    QCOMPARE(setup::MidiCaption(false), std::string(text::kSelectMidiFile));
  }

  void clickStoresWaveAndShowsInfo() {
    auto state = StateWithSlides(2);
    state.sound.wavePresent = true;
    // The stored folder ends in a blank, which must not stop the dialog from opening it. OK later
    // writes the path back without the blank.
    state.settings.LastPath2 = Folder() + " ";
    int row = 0;
    SoundDialog dialog(nullptr, state, row, SoundMode::Sound);
    ShowActive(dialog);
    QCOMPARE(dialog.Browser().Folder(), Folder());
    QCOMPARE(dialog.Browser().FileList().count(), 2);  // *.wav only
    ClickFile(dialog, "tone.wav");
    QCOMPARE(state.show.slides[0][field::WaveFile], std::string("tone.wav"));
    QCOMPARE(state.show.slides[0][field::WavePath], Folder());
    QCOMPARE(Find<QLabel>(dialog, "File")->text(), QString("File: tone.wav"));
    // These values come from the header that WriteWave made: 16000 data bytes at 16000 bytes per
    // second are 1.0 seconds.
    QCOMPARE(Find<QLabel>(dialog, "Information")->text(), QString("Length : 1.0 seconds, 16-bit, 8 Khz"));
    Click(dialog, "Next");
    QCOMPARE(row, 1);
    QCOMPARE(dialog.windowTitle(), QString("Select wave for p1.bmp"));
    // Moving on clears the selection, so the file chosen for slide 0 does not look chosen for
    // slide 1.
    QVERIFY(dialog.Browser().SelectedFiles().empty());
    Click(dialog, "OK");
    QCOMPARE(state.settings.LastPath2, Folder());
  }

  void testButtonPlaysAndStops() {
    auto state = StateWithSlides(1);
    state.sound.wavePresent = true;
    state.show.slides[0][field::WavePath] = Folder();
    state.show.slides[0][field::WaveFile] = "long.wav";
    int row = 0;
    CommandLog log;
    {
      SoundDialog dialog(nullptr, state, row, SoundMode::Sound);
      ShowActive(dialog);
      auto* test = Find<QPushButton>(dialog, "Test");
      QTest::mouseClick(test, Qt::LeftButton);
      QVERIFY(dialog.Playing());
      QCOMPARE(test->text(), QString(text::kStop));
      QVERIFY(log.Saw("play dlgWave"));
      // The label is filled in while the sound plays, so the check keeps the event loop running
      // and tries again for up to 3 seconds.
      QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(dialog, "Information")->text().endsWith(" seconds"), 3000);
      QTest::mouseClick(test, Qt::LeftButton);
      QVERIFY(!dialog.Playing());
      QCOMPARE(test->text(), QString(text::kTest));
      QVERIFY(log.Saw("stop dlgWave"));
      // Closing while a sound plays stops it.
      ClickFile(dialog, "long.wav", Qt::RightButton);
      // The right button on a file plays it at once, without the Test button.
      QVERIFY(dialog.Playing());
      // Without this the stop command from the Test button would satisfy the check after the
      // block.
      log.commands.clear();
      dialog.close();
    }
    // The dialog has been destroyed by now, so commands sent by its destructor count as well.
    QVERIFY(log.Saw("stop dlgWave"));
    QVERIFY(log.Saw("close dlgWave"));
  }

  void withoutDeviceNothingPlays() {
    auto state = StateWithSlides(1);
    state.sound.wavePresent = false;
    state.show.slides[0][field::WavePath] = Folder();
    state.show.slides[0][field::WaveFile] = "tone.wav";
    int row = 0;
    CommandLog log;
    forms::MsgBoxRecorder recorder;
    SoundDialog dialog(nullptr, state, row, SoundMode::Sound);
    auto* test = Find<QPushButton>(dialog, "Test");
    // Without a sound device the button still takes clicks but does nothing and shows no message;
    // only its description gives the reason.
    QCOMPARE(test->accessibleDescription(), QString("Sorry.  Your computer does not support Sound playback."));
    QTest::mouseClick(test, Qt::LeftButton);
    QVERIFY(!dialog.Playing());
    QVERIFY(!log.Saw("play dlgWave"));
    QVERIFY(recorder.shown.empty());
  }

  void damagedWaveShowsMciError() {
    // This adds a third wave to the shared folder. clickStoresWaveAndShowsInfo counts two, and Qt
    // Test runs slots in the order they are declared, so this slot must stay after it.
    std::ofstream(Folder() + "/broken.wav") << "RIFFjunk";
    auto state = StateWithSlides(1);
    state.sound.wavePresent = true;
    state.show.slides[0][field::WavePath] = Folder();
    state.show.slides[0][field::WaveFile] = "broken.wav";
    int row = 0;
    forms::MsgBoxRecorder recorder;
    SoundDialog dialog(nullptr, state, row, SoundMode::Sound);
    Click(dialog, "Test");
    QVERIFY(!dialog.Playing());
    QCOMPARE(recorder.shown.size(), std::size_t(1));
    // Only the start is compared, which leaves the rest of the error text open.
    QVERIFY(QString::fromStdString(recorder.shown[0].text).startsWith("Error "));
  }

  void secondsFormat_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("rounded") << 12.36 << "12.4";
    // There is always one decimal, and commas group the whole part in threes.
    QTest::newRow("thousands") << 1234.5 << "1,234.5";
    QTest::newRow("millions") << 1234567.0 << "1,234,567.0";
  }
  void secondsFormat() {
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(setup::FormatSeconds(seconds)), shown);
  }
};

LUMI_DIALOG_TEST_MAIN(SoundDialogTest)
#include "sound_dialog_test.moc"
