// Every caption, help text and message of the setup side, character for character.
#include "data_file_dialog.h"
#include "texts.h"

#include <QTest>

using namespace saver::setup;

// Qt Test finds the private slots through the meta-object and runs them as test functions. A slot
// ending in _data is not a test itself but fills the table for the slot of the same name, so
// texts_data feeds texts, while menuEntries has no table and runs once.
class TextsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs once before texts, which then runs once for each row added here. A new string needs only
  // a new row, and a failing row is reported by its name while the later rows still run.
  void texts_data() {
    // The column names and the QString type have to agree with the QFETCH lines in texts, because
    // they are matched at run time and not by the compiler. Row values are streamed in the order
    // the columns are added, so actual comes first.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Taking actual as std::string lets one helper accept both the plain constants and the
    // messages built by functions.
    auto row = [](const char* name, const std::string& actual, const char* expected) {
      QTest::newRow(name) << QString::fromStdString(actual) << QString(expected);
    };
    // The index follows the column order of the header list near the end: 0 is Image File, 1
    // Sound, 2 Transition Fx, 3 Flying Text, 4 Time and 5 Pos. Spacing counts too, so the double
    // space after a sentence has to stay.
    row("column help: picture", text::kColumnHelp[0],
        "List of pictures to appear in your slideshow.  Use the \"add\" button to add \"slides\" to the list.  To change a picture, double click on the list.  Right click for more options.");
    row("column help: sound", text::kColumnHelp[1],
        "Names of wave files that will play with the slides.  Double click to select a file, right click for more options.  This list will be grayed if \"Play wave files\" is not checked.");
    row("column help: transition", text::kColumnHelp[2],
        "Double click to select from a list of transitions for this slide.  Right click to change transition type.  This list will be grayed if \"Use Transition Effects\" is not checked.");
    row("column help: flying text", text::kColumnHelp[3],
        "Double click to setup flying text message, font, color and position.  Right click to change message only.  This list will be grayed if \"Use Flying Text\" is not checked.");
    row("column help: time", text::kColumnHelp[4],
        "Approx time slide will display based on \"delay\".  Load, FX and Overlay times are added after viewing a preview.  Double click to see a time summary.  Right-click to add an offset amount.");
    row("column help: position", text::kColumnHelp[5],
        "Double, or Right-Click to choose the position of the image on screen.");
    row("offset help", text::kOffsetHelp,
        "Amount of time to delay the display of this slide.  This value will be added to the SPEED setting, and this slide will not appear until both speed and offset settings have elapsed.  Time list will be updated to include this value.");
    row("add help", text::kHelpAdd,
        "Add a new slide to the list (below the selected slide).  You can also use \"Ctrl+A\"");
    row("copy help", text::kHelpCopy,
        "Copy the selected slide.  You can also use \"Ctrl+C\"");
    row("paste help", text::kHelpPaste,
        "Paste the last copied slide into the current slide's location.  You can also use \"Ctrl+V\"");
    row("remove help", text::kHelpRemove,
        "Remove the currently selected slide from the list.  You can also use \"Ctrl+X\"");
    row("clear help", text::kHelpClear,
        "Erase the all slides in the playlist");
    // The two leading spaces belong to the text, since the comparison trims nothing.
    row("help suffix", text::kHelpSuffix,
        "  - For More Help, Press F1.");
    row("nothing to paste", text::kNothingToPaste,
        "Nothing to Paste!");
    row("select index", text::kSelectIndex,
        "Please select a list index.");
    row("no wave device", text::kNoWaveDevice,
        "Sorry, your computer does not appear to support wave file playback.");
    row("no image", text::kNoImage,
        "No Image to Display!");
    row("offset not numeric", text::kOffsetNotNumeric,
        "Time offset must be a numeric value");
    row("move image", text::kMoveImageHere,
        "Move image here?");
    row("move wave", text::kMoveWaveHere,
        "Move wave here?");
    // The argument appears unchanged: 7 gives "# 7". The function adds no offset, so a caller
    // holding a zero-based index has to convert it before the call.
    row("paste into slide", text::PasteIntoSlide(7),
        "Are you sure you want to paste into slide # 7");
    row("remove slide", text::RemoveSlide(3),
        "Are you sure you want to remove slide # 3");
    row("erase playlist", text::EraseThePlaylist(),
        "Are you sure you want to erase the playlist?");
    // Two different names pin the argument order: the first is what gets pasted, the second is the
    // slide content it goes into. Swapped arguments would fail this row.
    row("paste file", text::PasteFile("a.bmp", "b.bmp"),
        "Are you sure you want to paste a.bmp into b.bmp");
    row("dupe position", text::DupePosition(),
        "Are you sure you want to copy this position setting to the end of the list?");
    // The path is inserted as given, between double quotes that are part of the message.
    row("wave not found", text::WaveNotFound("/x/y.wav"),
        "Sorry, but I cannot play this sound.  The file : \"/x/y.wav\" was not found.");
    row("transition switch", text::kUseTransitions,
        "Use Transition Effects");
    // The trailing space is part of the caption, and trimming the constant would fail this row.
    row("flying text switch", text::kUseOverlay,
        "Use Flying Text Overlay ");
    row("desktop switch", text::kClearDesk,
        "Clear DeskTop");
    row("wave switch", text::kPlayWaves,
        "Play Wave Files");
    row("midi switch", text::kPlayMidi,
        "Play Midi File");
    row("password switch", text::kPassword,
        "Password Protect");
    row("transition switch help", text::kHelpUseTransitions,
        "Enable / Disable transition effects.");
    row("flying text switch help", text::kHelpUseOverlay,
        "Enables/Disables flying text overlay.");
    row("desktop switch help", text::kHelpClearDesk,
        "Hide desktop window before transition.");
    // The doubled backslash is a C++ escape, so the text itself holds a single one between
    // "control panel" and "drivers".
    row("wave switch help", text::kHelpPlayWaves,
        "Enables Wave audio playback.  To use, an audio device must be set up in window's \"control panel \\ drivers\" configuration.");
    row("midi switch help", text::kHelpPlayMidi,
        "Enables Midi file playback.  To use, a midi device must be set up in window's \"control panel \\ drivers\" configuration.");
    row("midi file help", text::kHelpMidiFile,
        "Selects the MIDI file to play.");
    row("password help", text::kHelpPassword,
        "Enables Password Protection.");
    row("set help line", text::kHelpSetPassword,
        "Set Password.");
    row("delay help", text::kHelpDelay,
        "Delay time between slides in seconds.");
    row("wave volume help", text::kHelpWaveVolume,
        "Set screensaver wave file playback volume.  System volume will return to normal when screensaver exits.  Keyboard controls are +, -, and numeric keys.");
    row("open help", text::kHelpOpen,
        "Open a slideshow data file.");
    row("save help", text::kHelpSave,
        "Save changes to the current data file.");
    row("help help", text::kHelpHelp,
        "Open the LumivanePro Help file.");
    row("show name", text::kShowName,
        " Show Name :");
    row("preview help", text::kHelpPreview,
        "Test screensaver.");
    row("about help", text::kHelpAbout,
        "About this Program.");
    row("ok help", text::kHelpOk,
        "Save settings and end setup.");
    row("cancel help", text::kHelpCancel,
        "End setup without saving settings.");
    row("save changes", text::SaveChangesFirst("Show.lvd"),
        "Do you want to save the current data file Show.lvd first?");
    row("open caption", text::kOpenCaption,
        "Open Slideshow Data File");
    row("folder help", text::kHelpFolderList,
        "Selects directory to slideshow data files.");
    row("file help", text::kHelpFileList,
        "List of available Lumivane Pro data files.");
    row("dialog ok help", text::kHelpDialogOk,
        "Open selected data file");
    row("dialog cancel help", text::kHelpDialogCancel,
        "Return to setup screen.");
    row("sound editor folder", text::kHelpSoundEditorFolder,
        "Selects directory to Sound Editor.");
    row("image editor folder", text::kHelpImageEditorFolder,
        "Selects directory to Image Editor.");
    row("editor files", text::kHelpEditorFiles,
        "List of EXE files in directory.");
    // The std::string on the left makes + a string concatenation rather than an operation on two
    // character pointers. The join adds no separator, so the two spaces between the sentences have
    // to come from one of the constants.
    row("editor ok", std::string(text::kHelpEditorOk) + text::kReturnToSetup,
        "Save selection.  Return to setup screen.");
    row("editor cancel", std::string(text::kHelpEditorCancel) + text::kReturnToSetup,
        "Cancel selection.  Return to setup screen.");
    // The space between the path and the full stop is expected, so "/media/x" is followed by " .".
    row("drive error", text::DriveError("/media/x"),
        "Unable to access drive /media/x .  Please check that the drive door is closed, and the disk is OK.");
    row("bad extension", text::BadExtension(),
        "Bad extension!  Lumivane Pro data files must end in \".LVD\" ");
    row("overwrite", text::Overwrite("/a/b.lvd"),
        "The filename /a/b.lvd already exists, do you want to write over this file?");
    // This caption is spelled "SlideShow", while kOpenCaption above has "Slideshow". The two
    // therefore cannot share one constant without failing a row.
    row("open mode caption", DataFileCaption(DataFileMode::Open),
        "Open SlideShow Data File");
    row("save mode caption", DataFileCaption(DataFileMode::Save),
        "Save SlideShow Data File");
    row("sound editor caption", DataFileCaption(DataFileMode::SoundEditor),
        "Choose Sound Editor");
    row("image editor caption", DataFileCaption(DataFileMode::ImageEditor),
        "Choose Image Editor");
    row("time sum", text::kTimeSum,
        "Time Sum : ");
    // Each header serves as both row name and expected text. The loop limit is written out, so a
    // new column needs a longer array and a higher limit to be checked.
    const char* headers[] = {"Image File", "Sound", "Transition Fx", "Flying Text", "Time", "Pos"};
    for (int i = 0; i < 6; ++i) row(headers[i], text::kColumnHeaders[i], headers[i]);
    // Each label starts with a space that is part of the expected text.
    const char* labels[] = {" Loading Time", " Effect Time", " Overlay Time", " Offset Time"};
    for (int i = 0; i < 4; ++i) row(labels[i], text::kTimeLabels[i], labels[i]);
  }
  // Handles one row per call. QCOMPARE returns from the function on a mismatch, which ends only
  // that row.
  void texts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  void menuEntries() {
    // The two arrays run in parallel: index 1 is "Top Left" here and "TL" in the codes. Reordering
    // one list without the other would pair a position with the wrong code.
    const char* positions[] = {"Center", "Top Left", "Bot Left", "Top Right", "Bot Right", "Tiled", "Stretch", "Fit"};
    const char* codes[] = {"Ctr", "TL", "BL", "TR", "BR", "Tile", "Str", "Fit"};
    // The first mismatch leaves the whole function, so the effects below are then not checked.
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(QString(text::kPositionEntries[i]), QString(positions[i]));
      QCOMPARE(QString(text::kPositionCodes[i]), QString(codes[i]));
    }
    // Flattening the nested groups into one list lets a single comparison cover titles, entry
    // texts, numbers, group sizes and order.
    QStringList effects;
    // The two-argument arg fills %1 and %2 together, then the second call fills %3, giving for
    // example "Roll/Left=14".
    for (const text::EffectGroup& group : text::kEffectGroups)
      for (int i = 0; i < group.count; ++i)
        effects << QString("%1/%2=%3").arg(group.title, group.entries[i].text).arg(group.entries[i].number);
    // Numbers run on across the groups from 1 to 53 without restarting: Slide ends at 13 and Roll
    // begins at 14. An entry that is added, dropped, moved or renumbered changes the joined
    // string.
    QCOMPARE(effects.join(", "),
             QString("Slide/Left=1, Slide/Right=2, Slide/Up=3, Slide/Down=4, Slide/Top Left=5, Slide/Top Right=6, "
                     "Slide/Bot Left=7, Slide/Bot Right=8, Slide/Horiz In=9, Slide/Horiz Out=10, Slide/Vert In=11, "
                     "Slide/Vert Out=12, Slide/4 Corner=13, Roll/Left=14, Roll/Right=15, Roll/Up=16, Roll/Down=17, "
                     "Roll/In=18, Roll/Out=19, Stretch/Left=20, Stretch/Right=21, Stretch/Up=22, Stretch/Down=23, "
                     "Stretch/Diag Left=24, Stretch/Diag Right=25, Reveal/Left=26, Reveal/Right=27, Reveal/Up=28, "
                     "Reveal/Down=29, Reveal/Diag UL=30, Reveal/Diag UR=31, Reveal/Diag BL=32, Reveal/Diag BR=33, "
                     "Reveal/Open Horiz=34, Reveal/Open Vert=35, Reveal/4 Corner=36, Reveal/Split Vert=37, "
                     "Reveal/Split Horz=38, Reveal/Roll Vert=39, Push/Left=40, Push/Right=41, Push/Up=42, "
                     "Push/Down=43, Other/Horz Blinds=44, Other/Vert Blinds=45, Other/Vert Push Blind=46, "
                     "Other/Horz Interlace=47, Other/Vert Interlace=48, Other/Drip Up=49, Other/Drip Down=50, "
                     "Other/Implode=51, Other/Explode=52, Other/Random Block=53"));
  }
};

// Supplies main, which creates the application object and runs the class. The moc include after it
// is needed because a Q_OBJECT class defined in a .cpp file must have its generated code compiled
// where the class definition is visible.
QTEST_MAIN(TextsTest)
#include "texts_test.moc"
