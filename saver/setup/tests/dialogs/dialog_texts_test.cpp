// Every caption, help text and message of the dialogs, compared character for character with
// the texts the program is known by; and the controls of each dialog carry them.
#include <dialog_texts.h>
#include <image_picker_dialog.h>
#include <overlay_text_dialog.h>
#include <password_dialogs.h>
#include <sound_dialog.h>
#include <transition_dialog.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>

#include <memory>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
namespace setup = saver::setup;
namespace text = saver::setup::text;

// Pins the wording of the setup dialogs in two stages and then checks how the help line changes.
// The literals rows compare the text constants, and the sentences built from them, with full
// strings written out here. The controlsCarryTheirTexts rows build a real dialog, find a button by
// its accessible name and compare its caption and description. helpLineFollowsFocusAndPointer then
// drives one dialog with focus and pointer events, which needs an active window. Each _data slot
// feeds the test slot of the same name, one run per row.
class DialogTextsTest : public QObject {
  Q_OBJECT

private slots:
  void literals_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Takes the actual text as std::string so that plain constants, joined constants and the
    // results of text functions can share one form. The tag names the row in a failure report.
    auto row = [](const char* tag, const std::string& actual, const char* expected) {
      QTest::newRow(tag) << QString::fromStdString(actual) << QString::fromUtf8(expected);
    };
    // The trailing space belongs to the caption; trimming the constant fails this row. The same
    // holds for the drop shadow text and the sound folder help further down.
    row("transition caption", text::kTransitionCaption, "Select Transition Effect ");
    row("effect list", text::kEffectListHelp, "List of available transition effects");
    row("delay bar", text::kDelayBarHelp, "Transition effect delay time.  Lower is faster.");
    row("grain bar", text::kGrainBarHelp, "Number of pixels moves in each step of transition effect.");
    row("image area", text::kImageAreaOnlyHelp,
        "Check to have transition affect only the area of the screen where the new image appears (useful for "
        "creating a collage).  Otherwise, transition affects the whole screen.  Note: May not work with "
        "implode/explode effects.");
    row("clear first", text::kClearFirstHelp,
        "Clears old image before transition to the new image.  Check here to hide color shift that may occur when "
        "displaying images in 256 color mode.");
    row("fx duplicate", text::kTransitionDuplicateHelp, "Copy all FX settings from current position to end of list.");
    row("fx preview", text::kTransitionPreviewHelp, "View preview of selected transition effect.");
    // The sentence is joined from two constants, so this row also pins the two spaces where they
    // meet. The first half stands alone as the help of the overlay dialog's Ok button, which is
    // why it can't be changed for this dialog only.
    row("fx OK", std::string(text::kSaveChanges) + text::kReturnToSetup, "Save changes.  Return to setup screen.");
    row("fx Cancel", std::string(text::kDontSaveChanges) + text::kReturnToSetup,
        "Don't save changes.  Return to setup screen.");
    row("picture names", text::kPictureNamesHelp, "Images the selected effect will transition between");
    // Checks the finished question instead of the constant handed in, so a change to either the
    // action or the wording that Question() puts around it shows up here.
    row("fx question", text::Question(text::kCopySettingsToEnd),
        "Are you sure you want to copy these settings to the end of the list?");
    row("overlay caption", text::kOverlayCaption, "Flying Text Options");
    row("message", text::kMessageHelp,
        "Text you want to overlay on this image.  Any message up to 250 characters can be entered, but may not fit "
        "on screen.  Double click to reverse background color.");
    row("angle", text::kAngleHelp, "Sets the angle of overlay text in degrees.  Must be between 0 and 360");
    row("overlay delay", text::kOverlayDelayHelp, "Amount to delay Flying Text motion.  0 is fastest.");
    row("shadows", text::kDropShadowsHelp, "Add shadowing to overlay text messages. ");
    row("colour", text::kColorHelp,
        "Set text color.  Note: In 256 color mode, overlays use the image palette.  If image has 256 shades of "
        "BLUE, you won't see RED text.");
    row("font", text::kFontHelp,
        "Selects font style and size for overlay text.  Only available SCREEN fonts will be displayed.");
    row("overlay duplicate", text::kOverlayDuplicateHelp,
        "Copy all overlay settings (except message) from current position to end of list.");
    row("overlay preview", text::kOverlayPreviewHelp, "View preview of selected flying text options.");
    row("too long", text::kTextTooLong, "Sorry.  Text must be less than 128 characters");
    row("angle range", text::kAngleRange, "Angle must be set between 0 and 360 degrees");
    // Three positions of the mode list are pinned: first, 20 and 38. A mode added or removed
    // between them shifts the later names and fails a row, which guards the numbering as well as
    // the wording.
    row("mode 0", text::OverlayModeNames()[0], "Caption - Top Center");
    row("mode 20", text::OverlayModeNames()[20], "Credit - Ctr to Top");
    row("mode 38", text::OverlayModeNames()[38], "Cred Stop - Bot to Top");
    row("sound folder", text::SoundFolderHelp("Sound"), "Selects the path to Sound files.  ");
    // The kind word is put into the sentence, so one function serves both sound dialogs. This row
    // uses Midi and the folder row above uses Sound.
    row("sound files", text::SoundFileListHelp("Midi"),
        "List of available Midi files in the current directory.  Right click to listen to the selected file.");
    // The argument false asks for the wording of the previous button. The wording for next is
    // checked on the button itself, in the "sound next" row of controlsCarryTheirTexts.
    row("sound nav", text::SoundNavigationHelp(false), "Move to the previous image in your playlist.");
    row("repeat", text::kRepeatHelp,
        "Check to have midi file loop for each slide in slideshow.  Otherwise midi file loops when completed.");
    // The second argument says whether a playback device is there: true gives the play text, false
    // in the next row gives the apology.
    row("test", text::SoundTestHelp("Midi", true), "Play the selected Midi file.");
    row("no device", text::SoundTestHelp("Midi", false), "Sorry.  Your computer does not support Midi playback.");
    row("sound clear", text::kClearHelp, "Clear sound from this \"slide\".");
    row("picker caption", text::kPickerCaption, "Select Image(s)");
    row("picker files", text::kFileListHelp,
        "Available images in the current directory.  First selection replaces last selected image in playlist.  "
        "MULTIPLE selections are inserted into the playlist after the last selected image.  Double click for quick "
        "selection.");
    row("thumb switch", text::kThumbSwitchHelp,
        "Select to show thumbnail previews in box above.  Deselect for faster image selection.");
    row("picker preview", text::kPickerPreviewHelp, "Show a full screen preview of the selected image");
    row("first image", text::kFirstImage, "Can't display first image.");
    // This row and the next share the closing question kChooseOneNow and differ in the first
    // sentence, so an edit to the shared part fails both.
    row("image editor", std::string(text::kNoImageEditor) + text::kChooseOneNow,
        "No program is set up for editing image files.  Would you like to choose one now?");
    row("image editor path", std::string(text::kNoPathToImageEditor) + text::kChooseOneNow,
        "Cannot find Path to image editor.  Would you like to choose one now?");
    row("sound editor", text::kNoSoundEditor,
        "No program is set up for editing wave files.  Would you like to choose one now?");
    row("password cancel", std::string(text::kDontSaveNewPassword) + text::kReturnToSetup,
        "Don't save new password.  Return to setup screen.");
    row("password message", std::string(text::kMessageButtonHelp) + text::kReturnToSetup,
        "Set password protection messages. Return to setup screen.");
    row("warning", text::kWarningHelp,
        "If password protection is enabled, this text will be displayed when the \"Get Password\" box first "
        "appears.");
    row("wrong", text::kWrongHelp,
        "If password protection is enabled, this text will be displayed when the user types an incorrect password.");
    row("messages OK", text::kMessagesOkHelp, "Save messages and return to set password screem.");
    row("wrong old", text::kTryAgainWritten, "Try Again.  You did write it down, didn't you.");
    row("retype", text::kRetypeMismatch, "The retype value does not match the first value.");
  }
  // Runs once for each row above; a mismatch is reported with both strings and the row's tag.
  void literals() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // Each dialog's buttons and boxes show their help texts.
  void controlsCarryTheirTexts_data() {
    // The dialog column is a short key that the test turns into a dialog class. The control column
    // is the accessible name used for the search, which can differ from the visible caption in the
    // third column.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("help");
    QTest::newRow("fx preview") << "fx" << "Preview" << text::kPreview << text::kTransitionPreviewHelp;
    QTest::newRow("fx clear") << "fx" << "Clear 1st Image" << text::kClearFirst << text::kClearFirstHelp;
    QTest::newRow("fx duplicate") << "fx" << text::kDuplicateToEnd << text::kDuplicateToEnd << text::kTransitionDuplicateHelp;
    QTest::newRow("fx next") << "fx" << "Next" << text::kNext << "Access the Next item in the List.";
    // The search compares names exactly, so the case matters: this dialog's button is found as
    // "Ok", while the transition dialog's is "OK".
    QTest::newRow("text ok") << "text" << "Ok" << text::kOk << text::kSaveChanges;
    QTest::newRow("text colour") << "text" << "Color" << text::kColor << text::kColorHelp;
    QTest::newRow("text previous") << "text" << "Previous" << text::kPrevious << "Access the Previous image in the List.";
    // StateWithSlides leaves wavePresent untouched, so this row expects the text for a computer
    // without a wave device, whatever hardware the test runs on.
    QTest::newRow("sound test") << "sound" << "Test" << text::kTest << "Sorry.  Your computer does not support Sound playback.";
    QTest::newRow("sound next") << "sound" << "Next" << text::kSoundNext << "Move to the next image in your playlist.";
    QTest::newRow("midi repeat") << "midi" << "Repeat" << text::kRepeat << text::kRepeatHelp;
    QTest::newRow("picker thumbs") << "picker" << text::kThumbNails << text::kThumbNails << text::kThumbSwitchHelp;
    QTest::newRow("picker cancel") << "picker" << "Cancel" << text::kCancel << text::kDontSaveSelections;
    QTest::newRow("password message") << "password" << "Message" << text::kMessage
                                      << "Set password protection messages. Return to setup screen.";
  }
  void controlsCarryTheirTexts() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, help);
    // state and row are declared before the window and so are destroyed after it; the dialogs are
    // built on both and must not outlive them.
    auto state = StateWithSlides(3);
    int row = 0;
    std::unique_ptr<QWidget> window;
    // The last branch takes every key not named before it, so a mistyped key in a row opens the
    // password dialog and shows up as a control that can't be found.
    if (dialog == "fx") window = std::make_unique<setup::TransitionDialog>(nullptr, state, row);
    else if (dialog == "text") window = std::make_unique<setup::OverlayTextDialog>(nullptr, state, row);
    else if (dialog == "sound") window = std::make_unique<setup::SoundDialog>(nullptr, state, row, setup::SoundMode::Sound);
    else if (dialog == "midi") window = std::make_unique<setup::SoundDialog>(nullptr, state, row, setup::SoundMode::Midi);
    else if (dialog == "picker") window = std::make_unique<setup::ImagePickerDialog>(nullptr, state, row);
    else window = std::make_unique<setup::SetPasswordDialog>(nullptr, state.settings);
    auto* button = Find<QAbstractButton>(*window, control.toUtf8().constData());
    // Stops the run here when the button is missing, since the next lines dereference it.
    QVERIFY2(button, qPrintable(control));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->accessibleDescription(), help);
  }

  // The navigation buttons word their help differently for the focus and for the pointer.
  void helpLineFollowsFocusAndPointer() {
    // Row 1 of 3 has a slide on either side, so Next has somewhere to go.
    auto state = StateWithSlides(3);
    int row = 1;
    setup::TransitionDialog dialog(nullptr, state, row);
    // Focus changes are delivered only in an active window, so the dialog has to be active before
    // setFocus below.
    ShowActive(dialog);
    auto* next = Find<QAbstractButton>(dialog, "Next");
    next->setFocus(Qt::TabFocusReason);
    // The focus wording ends with a full stop and the pointer wording below has none. That one
    // character shows which of the two events set the line.
    QCOMPARE(dialog.HelpLine().text(), QString("Access the Next item in the List."));
    QTest::mouseMove(next);
    // Sends the move straight to the button as well, at a point inside it, so the check doesn't
    // hang on the window system passing on the simulated pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), next->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(next, &move);
    QCOMPARE(dialog.HelpLine().text(), QString("Access the Next item in the List"));
    // The pointer hasn't left Next, yet the new focus replaces its text: the latest event decides
    // what the line shows.
    Find<QAbstractButton>(dialog, "OK")->setFocus(Qt::TabFocusReason);
    QCOMPARE(dialog.HelpLine().text(), QString("Save changes.  Return to setup screen."));
  }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc file must be included after the
// class, as the next line does.
LUMI_DIALOG_TEST_MAIN(DialogTextsTest)
#include "dialog_texts_test.moc"
