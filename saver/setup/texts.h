/*
 * Keeps the wording as inline constexpr pointers to literals, so the source files that include it
 * share one definition of each constant and nothing is built at run time. Wording that needs a
 * value at run time comes from functions that return a new std::string, defined in texts.cpp along
 * with the effect table. Several constants are fragments to be joined, and their leading or
 * trailing spaces are part of the text. Some arrays are paired by index, so an entry added to,
 * removed from or moved in one needs the same change in its partner.
 */
#pragma once
// Every caption, help text and message of the setup window, the data file dialog and the time
// summary, in one place. The messages that splice values in are functions.
#include <string>

namespace saver::setup::text {

// The two leading spaces separate this from the help sentence it is appended to.
inline constexpr const char* kHelpSuffix = "  - For More Help, Press F1.";
// This is a sentence opening with a trailing space. What follows must be a lower case verb phrase,
// as in "remove slide # 4".
inline constexpr const char* kAreYouSure = "Are you sure you want to ";

// Column headers and their help texts, in column order.
inline constexpr const char* kColumnHeaders[] = {"Image File", "Sound", "Transition Fx", "Flying Text", "Time", "Pos"};
// There are six texts for the six headers, matched by index, so the entry at index 4 explains
// "Time". Adjacent literals join into one string and only the commas separate entries; losing a
// comma would merge two texts and shift the later ones by one column.
inline constexpr const char* kColumnHelp[] = {
    "List of pictures to appear in your slideshow.  Use the \"add\" button to add \"slides\" to the list.  To change a "
    "picture, double click on the list.  Right click for more options.",
    "Names of wave files that will play with the slides.  Double click to select a file, right click for more "
    "options.  This list will be grayed if \"Play wave files\" is not checked.",
    "Double click to select from a list of transitions for this slide.  Right click to change transition type.  This "
    "list will be grayed if \"Use Transition Effects\" is not checked.",
    "Double click to setup flying text message, font, color and position.  Right click to change message only.  This "
    "list will be grayed if \"Use Flying Text\" is not checked.",
    "Approx time slide will display based on \"delay\".  Load, FX and Overlay times are added after viewing a "
    "preview.  Double click to see a time summary.  Right-click to add an offset amount.",
    "Double, or Right-Click to choose the position of the image on screen."};

inline constexpr const char* kMessageEditor = "Message to display";
inline constexpr const char* kOffsetEditor = "0.00";
// This describes a sum: with a speed setting of 5 and an offset of 2.5, the slide appears after
// 7.5. If the timing rule changes, this text has to change with it.
inline constexpr const char* kOffsetHelp =
    "Amount of time to delay the display of this slide.  This value will be added to the SPEED setting, and this "
    "slide will not appear until both speed and offset settings have elapsed.  Time list will be updated to include "
    "this value.";

// The playlist buttons and their help texts.
inline constexpr const char* kButtonAdd = "Add";
// The button captions Copy, Paste and Clear have the same wording as the popup menu's kCopy,
// kPaste and kClear but are separate constants, so rewording one leaves the other as it was.
inline constexpr const char* kButtonCopy = "Copy";
inline constexpr const char* kButtonPaste = "Paste";
inline constexpr const char* kButtonRemove = "Remove";
inline constexpr const char* kButtonClear = "Clear";
// The shortcuts quoted in these help texts are plain words. Changing a key binding does not update
// them, so both have to be edited together.
inline constexpr const char* kHelpAdd = "Add a new slide to the list (below the selected slide).  You can also use \"Ctrl+A\"";
inline constexpr const char* kHelpCopy = "Copy the selected slide.  You can also use \"Ctrl+C\"";
inline constexpr const char* kHelpPaste = "Paste the last copied slide into the current slide's location.  You can also use \"Ctrl+V\"";
inline constexpr const char* kHelpRemove = "Remove the currently selected slide from the list.  You can also use \"Ctrl+X\"";
inline constexpr const char* kHelpClear = "Erase the all slides in the playlist";

// Playlist messages and questions.
inline constexpr const char* kNothingToPaste = "Nothing to Paste!";
inline constexpr const char* kTitlePasteItem = "Paste List Item";
inline constexpr const char* kTitleDeleteItem = "Delete List Item";
inline constexpr const char* kTitleClearPlaylist = "Clear Playlist";
// This is only the end of a question, in lower case and with its own question mark.
// EraseThePlaylist puts kAreYouSure in front, and shown alone it would read as a broken sentence.
inline constexpr const char* kEraseThePlaylist = "erase the playlist?";
inline constexpr const char* kSelectIndex = "Please select a list index.";
inline constexpr const char* kTitlePasteImage = "Paste Image";
inline constexpr const char* kTitlePasteWave = "Paste Wave";
// Unlike kEraseThePlaylist, this and kMoveWaveHere are whole questions and must not be given the
// kAreYouSure opening.
inline constexpr const char* kMoveImageHere = "Move image here?";
inline constexpr const char* kTitleMoveImage = "Move Image";
inline constexpr const char* kMoveWaveHere = "Move wave here?";
inline constexpr const char* kTitleMoveWave = "Move Wave File";
inline constexpr const char* kNoWaveDevice = "Sorry, your computer does not appear to support wave file playback.";
inline constexpr const char* kNoImage = "No Image to Display!";
// This is another sentence ending, completed by DupePosition. The question mark is in the
// constant, so nothing needs to be added after it.
inline constexpr const char* kDupePosition = "copy this position setting to the end of the list?";
inline constexpr const char* kTitleDupePosition = "Duplicate Position";
inline constexpr const char* kOffsetNotNumeric = "Time offset must be a numeric value";

std::string PasteIntoSlide(int slideNumber);   // "Are you sure you want to paste into slide # n"
std::string RemoveSlide(int slideNumber);      // "... remove slide # n"
std::string EraseThePlaylist();
// Both parameters have the same type, so swapped arguments still compile and only turn the
// question round: "a.bmp" and "b.bmp" give "paste a.bmp into b.bmp".
std::string PasteFile(const std::string& from, const std::string& into);
std::string DupePosition();
// The path is placed between quotation marks exactly as given, which keeps names with spaces
// readable.
std::string WaveNotFound(const std::string& path);

// Popup menus.
inline constexpr const char* kView = "View";
inline constexpr const char* kThumbnail = "Thumbnail";
inline constexpr const char* kPreview = "Preview";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kOpenInEditor = "Open in Editor";
// The trailing space lets a program's name follow directly, while kOpenInEditor is complete as it
// stands.
inline constexpr const char* kOpenIn = "Open in ";
inline constexpr const char* kChooseEditor = "Choose Editor";
inline constexpr const char* kChange = "Change";
inline constexpr const char* kMove = "Move";
inline constexpr const char* kCopy = "Copy";
inline constexpr const char* kPaste = "Paste";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kListen = "Listen";
// The long names and the short codes in kPositionCodes share one order, so index 3 is "Top Right"
// here and "TR" there. "Bot Left" comes before "Top Right", so the corners do not run row by row.
inline constexpr const char* kPositionEntries[] = {"Center", "Top Left", "Bot Left", "Top Right", "Bot Right", "Tiled", "Stretch", "Fit"};
inline constexpr const char* kPositionCodes[] = {"Ctr", "TL", "BL", "TR", "BR", "Tile", "Str", "Fit"};
inline constexpr const char* kDupeToEnd = "Dupe to End";
inline constexpr const char* kNoEffect = "No Effect";
// One menu line and the effect number it stands for. The text is unique only within its group:
// "Left" is 1 under Slide but 14 under Roll, so a selection has to be carried by the number.
struct EffectEntry {
  const char* text;
  int number;
};
// A titled run of entries, read from entries[0] to entries[count - 1]. It does not own the array,
// and there is no end marker, so count is the only limit to a loop over it.
struct EffectGroup {
  const char* title;
  const EffectEntry* entries;
  int count;
};
// The size here must match the definition in texts.cpp. The entries cover effects 1 to 53; number
// 0 is in no group, so a menu needs a separate item for it.
extern const EffectGroup kEffectGroups[6];

// Show settings.
inline constexpr const char* kUseTransitions = "Use Transition Effects";
inline constexpr const char* kUseOverlay = "Use Flying Text Overlay ";
inline constexpr const char* kClearDesk = "Clear DeskTop";
inline constexpr const char* kPlayWaves = "Play Wave Files";
inline constexpr const char* kPlayMidi = "Play Midi File";
inline constexpr const char* kMidiFile = "File";
inline constexpr const char* kPassword = "Password Protect";
inline constexpr const char* kSetPassword = "Set";
inline constexpr const char* kDelayTime = "Delay Time";
inline constexpr const char* kVol = "Vol";
inline constexpr const char* kShowName = " Show Name :";
inline constexpr const char* kDescription = "Description :";
// In a Qt button caption the ampersand is not shown; it makes the next letter the Alt shortcut. P,
// A, O and C are taken by these four, so another button in the same window needs a different
// letter.
inline constexpr const char* kPreviewButton = "&Preview";
inline constexpr const char* kAboutButton = "&About";
inline constexpr const char* kOkButton = "&OK";
inline constexpr const char* kCancelButton = "&Cancel";

inline constexpr const char* kHelpUseTransitions = "Enable / Disable transition effects.";
inline constexpr const char* kHelpUseOverlay = "Enables/Disables flying text overlay.";
inline constexpr const char* kHelpClearDesk = "Hide desktop window before transition.";
// The doubled backslash is an escape and appears as one backslash on screen.
inline constexpr const char* kHelpPlayWaves =
    "Enables Wave audio playback.  To use, an audio device must be set up in window's \"control panel \\ drivers\" "
    "configuration.";
inline constexpr const char* kHelpPlayMidi =
    "Enables Midi file playback.  To use, a midi device must be set up in window's \"control panel \\ drivers\" "
    "configuration.";
inline constexpr const char* kHelpMidiFile = "Selects the MIDI file to play.";
inline constexpr const char* kHelpPassword = "Enables Password Protection.";
inline constexpr const char* kHelpSetPassword = "Set Password.";
inline constexpr const char* kHelpDelay = "Delay time between slides in seconds.";
inline constexpr const char* kHelpWaveVolume =
    "Set screensaver wave file playback volume.  System volume will return to normal when screensaver exits.  "
    "Keyboard controls are +, -, and numeric keys.";
inline constexpr const char* kHelpMidiVolume =
    "Set screensaver midi file playback volume.  System volume will return to normal when screensaver exits.  "
    "Keyboard controls are +, -, and numeric keys.";
inline constexpr const char* kHelpOpen = "Open a slideshow data file.";
inline constexpr const char* kHelpSave = "Save changes to the current data file.";
inline constexpr const char* kHelpHelp = "Open the LumivanePro Help file.";
inline constexpr const char* kHelpPreview = "Test screensaver.";
inline constexpr const char* kHelpAbout = "About this Program.";
inline constexpr const char* kHelpOk = "Save settings and end setup.";
inline constexpr const char* kHelpCancel = "End setup without saving settings.";
inline constexpr const char* kHelpDescription = "The show's description, saved with the show.";
inline constexpr const char* kTitleSaveChanges = "Save Changes";
inline constexpr const char* kOpenCaption = "Open Slideshow Data File";
// The same extension is written out in BadExtension's message, so a change to one needs the other
// as well.
inline constexpr const char* kDataPattern = "*.lvd";
std::string SaveChangesFirst(const std::string& fileName);

// Data file dialog.
inline constexpr const char* kDialogOpen = "Open ";
inline constexpr const char* kDialogSave = "Save ";
inline constexpr const char* kSlideShowDataFile = "SlideShow Data File";
inline constexpr const char* kChooseSoundEditor = "Choose Sound Editor";
inline constexpr const char* kChooseImageEditor = "Choose Image Editor";
inline constexpr const char* kHelpFolderList = "Selects directory to slideshow data files.";
inline constexpr const char* kHelpFileList = "List of available Lumivane Pro data files.";
inline constexpr const char* kHelpDialogOk = "Open selected data file";
inline constexpr const char* kHelpDialogCancel = "Return to setup screen.";
inline constexpr const char* kHelpSoundEditorFolder = "Selects directory to Sound Editor.";
inline constexpr const char* kHelpImageEditorFolder = "Selects directory to Image Editor.";
inline constexpr const char* kHelpEditorFiles = "List of EXE files in directory.";
inline constexpr const char* kHelpEditorOk = "Save selection. ";
inline constexpr const char* kHelpEditorCancel = "Cancel selection. ";
// The leading space lets this follow another help sentence directly.
inline constexpr const char* kReturnToSetup = " Return to setup screen.";
inline constexpr const char* kTitleDriveError = "DRIVE ERROR";
inline constexpr const char* kTitleOverwrite = "Overwrite File";
// The drive text goes in unchanged, with a space on each side supplied by the message.
std::string DriveError(const std::string& drive);
std::string BadExtension();
std::string Overwrite(const std::string& path);
// Our own, for names this platform refuses.
std::string BadFileName(const std::string& name);

// Time summary.
inline constexpr const char* kTimeSum = "Time Sum : ";
// The order must match the field list in SummaryOf, which fills the values by the same index;
// swapping two labels would put the wrong name beside a time. The leading space is for display and
// is trimmed for the accessible names.
inline constexpr const char* kTimeLabels[] = {" Loading Time", " Effect Time", " Overlay Time", " Offset Time"};
inline constexpr const char* kClose = "Close";

}  // namespace saver::setup::text
