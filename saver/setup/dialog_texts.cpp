/*
 * Supplies the two fixed name lists and joins the text pieces of the header into whole help texts
 * and questions. The lists are built on the first call and returned by reference, so callers share
 * one copy that lasts until the program ends. The joining functions add no spaces of their own:
 * the pieces carry them.
 */
#include "dialog_texts.h"

namespace saver::setup::text {

// A name's position is its mode number counted from 0: 0 is "Caption - Top Center", 9 the first
// "Marquis" and 38 the last "Cred Stop". Inserting or sorting entries would shift the modes after
// them.
const std::vector<std::string>& OverlayModeNames() {
  static const std::vector<std::string> names = {
      "Caption - Top Center",   "Caption - Mid Center",   "Caption - Bot Center",   "Caption - Top Left",
      "Caption - Mid Left",     "Caption - Bot Left",     "Caption - Top Right",    "Caption - Mid Right",
      "Caption - Bot Right",    "Marquis - Top L to R",   "Marquis - Top R to L",   "Marquis - Mid L to R",
      "Marquis - Mid R to L",   "Marquis - Bot L to R",   "Marquis - Bot R to L",   "Credit - Top to Bot",
      "Credit - Top to Ctr",    "Credit - Ctr to Bot",    "Credit - Bot to Top",    "Credit - Bot to Ctr",
      "Credit - Ctr to Top",    "Fly to Center - Top L",  "Fly to Center - Top R",  "Fly to Center - Bot L",
      "Fly to Center - Bot R",  "From Center - Top L",    "From Center - Top R",    "From Center - Bot L",
      "From Center - Bot R",    "Diag - Top L to Bot R",  "Diag - Top R to Bot L",  "Diag - Bot L to Top R",
      "Diag - Bot R to Top L",  "Diag - TopL to Bot Ctr", "Diag - TopR to Bot Ctr", "Diag - BotL to Top Ctr",
      "Diag - BotR to Top Ctr", "Cred Stop - Top to Bot", "Cred Stop - Bot to Top"};
  return names;
}

const std::vector<std::string>& PictureTypes() {
  static const std::vector<std::string> types = {"art", "bmp", "cut", "dib", "gem", "gif", "hrz",
                                                 "iff", "img", "jpg", "lbm", "mac", "msp", "pcx",
                                                 "pic", "ras", "rle", "tga", "tif", "wmf"};
  return types;
}

std::string NavigationHelp(bool next, bool onFocus) {
  // One operand must be a std::string, since two char pointers cannot be added. With next and
  // onFocus true this gives "Access the Next item in the List."
  return std::string(kAccessThe) + (next ? kNextWord : kPreviousWord) + (onFocus ? kItemInListFocus : kItemInListPointer);
}

std::string OverlayNavigationHelp(bool next, bool onFocus) {
  return std::string(kAccessThe) + (next ? kNextWord : kPreviousWord) +
         (onFocus ? kImageInListFocus : kImageInListPointer);
}

std::string SoundNavigationHelp(bool next) {
  return std::string(kMoveToThe) + (next ? kNextLower : kPreviousLower) + kImageInPlaylist;
}

std::string SoundFolderHelp(const std::string& modeWord) { return kSelectsPathTo + modeWord + kFilesDot; }

std::string SoundFileListHelp(const std::string& modeWord) { return kListOfAvailable + modeWord + kFilesInFolder; }

std::string SoundTestHelp(const std::string& modeWord, bool devicePresent) {
  // For "Midi" without a device: "Sorry.  Your computer does not support Midi playback."
  return devicePresent ? kPlayTheSelected + modeWord + kFileDot : kNotSupported + modeWord + kPlayback;
}

// The action must bring its own question mark, as nothing is added after it.
std::string Question(const char* action) { return std::string(kAreYouSure) + action; }

}  // namespace saver::setup::text
