/*
 * Holds the wording of the setup dialogs as shared constants, plus the declarations of the
 * functions that join some of them. Many constants are only parts of a sentence, so a space at
 * their start or end belongs to the text and trimming it would run words together. An ampersand in
 * a caption marks the next letter as its keyboard shortcut, and PlainName removes it when a
 * control's name is made from the caption. The constants are inline, so including the header in
 * several sources is no clash.
 */
#pragma once
// Every caption, help text and message of the setup dialogs and previews, in one place. Texts
// built at run time from pieces are given as their pieces and a function that joins them.
#include <string>
#include <vector>

namespace saver::setup::text {

// Shared by several dialogs.
inline constexpr const char* kPrevious = "< < <";
inline constexpr const char* kNext = "> > >";
// DialogForm::Button also uses the caption as the object name, so rewording this text renames the
// widget for anything that finds it by name.
inline constexpr const char* kDuplicateToEnd = "Duplicate to End";
inline constexpr const char* kPreview = "&Preview";
inline constexpr const char* kOK = "&OK";
inline constexpr const char* kCancel = "&Cancel";
// The leading space separates it from a sentence put before it. After kSaveChanges, which ends in
// a space too, the result is "Save changes.  Return to setup screen." with two spaces.
inline constexpr const char* kReturnToSetup = " Return to setup screen.";
// Question() puts the action straight after this, so the trailing space is needed.
inline constexpr const char* kAreYouSure = "Are you sure you want to ";
// Written as the end of a question: starts in lower case and carries the question mark that
// Question() does not add.
inline constexpr const char* kCopySettingsToEnd = "copy these settings to the end of the list?";
inline constexpr const char* kNoImageToDisplay = "No Image to Display!";

// Transition dialog.
inline constexpr const char* kTransitionCaption = "Select Transition Effect ";
inline constexpr const char* kEffectListHelp = "List of available transition effects";
inline constexpr const char* kDelayBarHelp = "Transition effect delay time.  Lower is faster.";
inline constexpr const char* kGrainBarHelp = "Number of pixels moves in each step of transition effect.";
inline constexpr const char* kDelayLabel = "Delay";
inline constexpr const char* kGrainLabel = "Grain";
inline constexpr const char* kImageAreaOnly = "Image area only";
// The compiler joins the adjacent literals without adding anything, so each part that breaks
// between words must end in a space. Keep that when rewrapping the text.
inline constexpr const char* kImageAreaOnlyHelp =
    "Check to have transition affect only the area of the screen where the new image appears (useful for "
    "creating a collage).  Otherwise, transition affects the whole screen.  Note: May not work with "
    "implode/explode effects.";
// The shortcut is the digit 1, not a letter.
inline constexpr const char* kClearFirst = "Clear &1st Image";
inline constexpr const char* kClearFirstHelp =
    "Clears old image before transition to the new image.  Check here to hide color shift that may occur when "
    "displaying images in 256 color mode.";
inline constexpr const char* kTransitionDuplicateHelp = "Copy all FX settings from current position to end of list.";
inline constexpr const char* kTransitionPreviewHelp = "View preview of selected transition effect.";
inline constexpr const char* kSaveChanges = "Save changes. ";
inline constexpr const char* kDontSaveChanges = "Don't save changes. ";
inline constexpr const char* kTransitionFrame = "Transition";
inline constexpr const char* kPictureNamesHelp = "Images the selected effect will transition between";
// Has its spaces on both sides, so names are joined bare: "a.bmp" and "b.bmp" become "a.bmp >
// b.bmp".
inline constexpr const char* kPictureNamesJoin = " > ";
// First piece of both NavigationHelp and OverlayNavigationHelp, followed by kPreviousWord or
// kNextWord and then one of the four tails. Changing it changes the help in both dialogs.
inline constexpr const char* kAccessThe = "Access the ";
inline constexpr const char* kPreviousWord = "Previous";
inline constexpr const char* kNextWord = "Next";
// The tail begins with a space because the word before it has none. It differs from the pointer
// tail only by the full stop.
inline constexpr const char* kItemInListFocus = " item in the List.";
inline constexpr const char* kItemInListPointer = " item in the List";
inline constexpr const char* kDuplicateFxTitle = "Duplicate FX Parameters";

// Flying text dialog.
inline constexpr const char* kOverlayCaption = "Flying Text Options";
inline constexpr const char* kMessageLabel = "MESSAGE";
inline constexpr const char* kMessageHelp =
    "Text you want to overlay on this image.  Any message up to 250 characters can be entered, but may not fit "
    "on screen.  Double click to reverse background color.";
// The leading space is shown as it stands in a label, while PlainName would trim it from a control
// name.
inline constexpr const char* kPositionLabel = " Position";
inline constexpr const char* kModeListHelp = "Sets position of text on screen";
inline constexpr const char* kAngleLabel = "Text Angle";
inline constexpr const char* kAngleHelp = "Sets the angle of overlay text in degrees.  Must be between 0 and 360";
inline constexpr const char* kOverlayDelayLabel = " Delay";
inline constexpr const char* kOverlayDelayHelp = "Amount to delay Flying Text motion.  0 is fastest.";
inline constexpr const char* kDropShadows = "Drop Shadows";
inline constexpr const char* kDropShadowsHelp = "Add shadowing to overlay text messages. ";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kColorHelp =
    "Set text color.  Note: In 256 color mode, overlays use the image palette.  If image has 256 shades of "
    "BLUE, you won't see RED text.";
inline constexpr const char* kFont = "Font";
inline constexpr const char* kFontHelp =
    "Selects font style and size for overlay text.  Only available SCREEN fonts will be displayed.";
// These two tails differ in the capital of "List" and both end in a full stop, unlike the
// transition dialog's pair, so the two pairs cannot be merged without changing what is shown.
inline constexpr const char* kImageInListFocus = " image in the List.";
inline constexpr const char* kImageInListPointer = " image in the list.";
inline constexpr const char* kOverlayDuplicateHelp =
    "Copy all overlay settings (except message) from current position to end of list.";
inline constexpr const char* kOverlayPreviewHelp = "View preview of selected flying text options.";
// Not the same text as kOK: the names differ only in the case of one letter, and PlainName yields
// "Ok" here and "OK" there. Code that looks a button up by name must use the matching one.
inline constexpr const char* kOk = "&Ok";
inline constexpr const char* kDuplicateOverlayTitle = "Duplicate Overlay Parameters";
inline constexpr const char* kTextTooLong = "Sorry.  Text must be less than 128 characters";
inline constexpr const char* kAngleRange = "Angle must be set between 0 and 360 degrees";
// The number follows the hash directly, then kErrorDash and the error's text. An error 70 would
// start with "Error #70 - ".
inline constexpr const char* kErrorHash = "Error #";

// Sound dialog.
inline constexpr const char* kSoundDesignCaption = "Sound File";
// This and kMidiWord fit the modeWord parameter of the sound help functions, which insert the word
// unchanged. SoundFolderHelp("Midi") therefore keeps the capital: "Selects the path to Midi files.
// "
inline constexpr const char* kSoundWord = "Sound";
inline constexpr const char* kMidiWord = "Midi";
inline constexpr const char* kSelectsPathTo = "Selects the path to ";
// Ends in two spaces, so another sentence can follow without a separator.
inline constexpr const char* kFilesDot = " files.  ";
inline constexpr const char* kListOfAvailable = "List of available ";
inline constexpr const char* kFilesInFolder = " files in the current directory.  Right click to listen to the selected file.";
inline constexpr const char* kCurrentSoundFile = "Currently selected sound file.";
inline constexpr const char* kCurrentMidiFile = "Currently selected midi file.";
// Written without the inner spaces of kPrevious and kNext, so the two sets are different captions
// and different object names.
inline constexpr const char* kSoundPrevious = "<<<";
inline constexpr const char* kSoundNext = ">>>";
inline constexpr const char* kMoveToThe = "Move to the ";
// Lower-case forms for SoundNavigationHelp; the other two navigation texts use the capitalised
// words. With next false the result is "Move to the previous image in your playlist."
inline constexpr const char* kPreviousLower = "previous";
inline constexpr const char* kNextLower = "next";
inline constexpr const char* kImageInPlaylist = " image in your playlist.";
inline constexpr const char* kRepeat = "&Repeat";
inline constexpr const char* kRepeatHelp =
    "Check to have midi file loop for each slide in slideshow.  Otherwise midi file loops when completed.";
inline constexpr const char* kTest = "&TEST";
inline constexpr const char* kStop = "&STOP";
// Pairs with kFileDot around the mode word when a device is present. SoundTestHelp uses
// kNotSupported and kPlayback in the same way when there is none.
inline constexpr const char* kPlayTheSelected = "Play the selected ";
inline constexpr const char* kFileDot = " file.";
inline constexpr const char* kNotSupported = "Sorry.  Your computer does not support ";
inline constexpr const char* kPlayback = " playback.";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kClearHelp = "Clear sound from this \"slide\".";
inline constexpr const char* kSaveSettings = "Save settings. ";
inline constexpr const char* kSelectWaveFor = "Select wave for ";
inline constexpr const char* kSlideNumber = "Slide #";
inline constexpr const char* kSelectMidiDirectory = "Select Midi Directory";
inline constexpr const char* kSelectMidiFile = "Select Midi File";
inline constexpr const char* kMidiLabel = "Midi : ";
// Differs from kFileSpaceColon only by the space before the colon; swapping them changes the
// visible text.
inline constexpr const char* kFileColon = "File: ";
inline constexpr const char* kFileSpaceColon = "File : ";
inline constexpr const char* kSeconds = " seconds";
inline constexpr const char* kLength = "Length : ";
inline constexpr const char* kBitSuffix = "-bit";
inline constexpr const char* kKhz = " Khz";
inline constexpr const char* kTempo = ", Tempo: ";
inline constexpr const char* kErrorSpace = "Error ";
inline constexpr const char* kWavePattern = "*.wav";
// Several patterns in one string are separated by semicolons without spaces, as in
// kDefaultPicturePattern.
inline constexpr const char* kMidiPattern = "*.mid;*.rmi";

// Picture picker.
inline constexpr const char* kPickerCaption = "Select Image(s)";
inline constexpr const char* kFolderListHelp = "Selects the path to image files.";
inline constexpr const char* kFileListHelp =
    "Available images in the current directory.  First selection replaces last selected image in playlist.  "
    "MULTIPLE selections are inserted into the playlist after the last selected image.  Double click for quick "
    "selection.";
inline constexpr const char* kTypeListHelp = "Select type of image files to display in the list.";
inline constexpr const char* kThumbnailHelp = "Shows thumbnail preview.";
inline constexpr const char* kThumbNails = "ThumbNails";
inline constexpr const char* kThumbSwitchHelp =
    "Select to show thumbnail previews in box above.  Deselect for faster image selection.";
inline constexpr const char* kFileLabelHelp = "Currently selected image file.";
inline constexpr const char* kSaveSelections = "Save selection(s). ";
inline constexpr const char* kDontSaveSelections = "DON'T save selection(s). ";
inline constexpr const char* kPickerPreviewHelp = "Show a full screen preview of the selected image";
inline constexpr const char* kNothingSelected = "Nothing Selected";
inline constexpr const char* kAllFormats = "ALL Formats";
// Covers 10 of the 20 entries of PictureTypes(): art, gem, hrz, iff, img, lbm, mac, msp, pic and
// wmf are left out. The two lists are separate, so a type added to one does not appear in the
// other.
inline constexpr const char* kDefaultPicturePattern = "*.bmp;*.cut;*.dib;*.gif;*.jpg;*.pcx;*.ras;*.rle;*.tga;*.tif";

// Previews.
inline constexpr const char* kFirstImage = "Can't display first image.";
inline constexpr const char* kLoadingImage = "LOADING IMAGE : ";

// Editors.
inline constexpr const char* kImageEditorNotFound = "Image Editor not found";
// Has no full stop because kChooseOneNow, which is added after it, begins with one. The same holds
// for kNoImageEditor.
inline constexpr const char* kNoPathToImageEditor = "Cannot find Path to image editor";
inline constexpr const char* kNoImageEditor = "No program is set up for editing image files";
inline constexpr const char* kChooseOneNow = ".  Would you like to choose one now?";
inline constexpr const char* kSoundEditorNotFound = "Sound Editor not found";
// A complete message, unlike the image pair above: a missing folder and a missing file get the
// same wording for the sound editor.
inline constexpr const char* kNoSoundEditor =
    "No program is set up for editing wave files.  Would you like to choose one now?";
inline constexpr const char* kSelectImageEditor = "Select Image Editor";
inline constexpr const char* kSelectSoundEditor = "Select Sound Editor";
// The editor's file name follows, so a program named "paint" gives the menu entry "Open in paint".
inline constexpr const char* kOpenIn = "Open in ";
inline constexpr const char* kErrorDash = " - ";

// Password dialogs.
inline constexpr const char* kSetPasswordCaption = "Set Password";
inline constexpr const char* kOldPassword = "Old Password :";
inline constexpr const char* kNewPassword = "New Password :";
inline constexpr const char* kRetypePassword = "Retype Password :";
inline constexpr const char* kPasswordOkHelp = "Verify new password. ";
inline constexpr const char* kDontSaveNewPassword = "Don't save new password. ";
inline constexpr const char* kMessage = "&Message";
inline constexpr const char* kMessageButtonHelp = "Set password protection messages.";
inline constexpr const char* kNotCorrect = "That is not correct.";
inline constexpr const char* kTryAgainWritten = "Try Again.  You did write it down, didn't you.";
inline constexpr const char* kChangePasswordTitle = "Change Password";
inline constexpr const char* kRetypeMismatch = "The retype value does not match the first value.";
inline constexpr const char* kTryAgain = "Try again.";
inline constexpr const char* kMessageCaption = "Set Password Message";
inline constexpr const char* kWarningLabel = "Message to display as password warning";
inline constexpr const char* kWarningHelp =
    "If password protection is enabled, this text will be displayed when the \"Get Password\" box first appears.";
inline constexpr const char* kWrongLabel = "Message to display for incorrect password";
inline constexpr const char* kWrongHelp =
    "If password protection is enabled, this text will be displayed when the user types an incorrect password.";
inline constexpr const char* kMessagesOkHelp = "Save messages and return to set password screem.";
inline constexpr const char* kMessagesCancelHelp = "Don't save messages and return to set password screen.";
// The two sentences of a password message stand on lines of their own.
inline constexpr const char* kSentenceBreak = "\n\n";

// The 39 flying text modes in mode order.
const std::vector<std::string>& OverlayModeNames();
// The 20 picture types of the type list after "ALL Formats", lower case without the dot.
const std::vector<std::string>& PictureTypes();

// Run-time texts.
std::string NavigationHelp(bool next, bool onFocus);         // transition dialog
// Both flags are bools, so a swapped call still compiles: direction comes first, focus second.
// That is also the order of the navigationHelp callback of AddSlideSteps, which can take this
// function or NavigationHelp directly.
std::string OverlayNavigationHelp(bool next, bool onFocus);  // flying text dialog
// Takes no focus flag, as the text is the same for focus and pointer. It needs a small wrapper to
// serve as a callback that passes both flags.
std::string SoundNavigationHelp(bool next);
std::string SoundFolderHelp(const std::string& modeWord);
std::string SoundFileListHelp(const std::string& modeWord);
// When devicePresent is false the text explains why nothing can be played instead of describing
// the button.
std::string SoundTestHelp(const std::string& modeWord, bool devicePresent);
std::string Question(const char* action);  // "Are you sure you want to " + action

}  // namespace saver::setup::text
