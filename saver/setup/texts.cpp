/*
 * Builds the grouped transition menu and the messages that carry a value. Each effect list pairs a
 * menu word with an effect number, and Group wraps a list with its title and length to make one
 * row of kEffectGroups. The confirmations from PasteIntoSlide to DupePosition begin with
 * kAreYouSure, which ends in a space, so the text joined to it starts in lower case and completes
 * the sentence.
 */
#include "texts.h"

#include <app/product.h>

namespace saver::setup::text {
namespace {

// The numbers run on without a gap from list to list: 1 to 13 here, 14 to 19 in kRoll, and so on
// up to 53 in kOther. Words such as "Left" recur in several lists, so the number identifies an
// effect and the text does not.
constexpr EffectEntry kSlide[] = {{"Left", 1},      {"Right", 2},     {"Up", 3},       {"Down", 4},     {"Top Left", 5},
                                  {"Top Right", 6}, {"Bot Left", 7},  {"Bot Right", 8}, {"Horiz In", 9}, {"Horiz Out", 10},
                                  {"Vert In", 11},  {"Vert Out", 12}, {"4 Corner", 13}};
constexpr EffectEntry kRoll[] = {{"Left", 14}, {"Right", 15}, {"Up", 16}, {"Down", 17}, {"In", 18}, {"Out", 19}};
constexpr EffectEntry kStretch[] = {{"Left", 20}, {"Right", 21},     {"Up", 22},
                                    {"Down", 23}, {"Diag Left", 24}, {"Diag Right", 25}};
constexpr EffectEntry kReveal[] = {{"Left", 26},       {"Right", 27},      {"Up", 28},         {"Down", 29},
                                   {"Diag UL", 30},    {"Diag UR", 31},    {"Diag BL", 32},    {"Diag BR", 33},
                                   {"Open Horiz", 34}, {"Open Vert", 35},  {"4 Corner", 36},   {"Split Vert", 37},
                                   {"Split Horz", 38}, {"Roll Vert", 39}};
constexpr EffectEntry kPush[] = {{"Left", 40}, {"Right", 41}, {"Up", 42}, {"Down", 43}};
constexpr EffectEntry kOther[] = {{"Horz Blinds", 44},    {"Vert Blinds", 45},    {"Vert Push Blind", 46},
                                  {"Horz Interlace", 47}, {"Vert Interlace", 48}, {"Drip Up", 49},
                                  {"Drip Down", 50},      {"Implode", 51},        {"Explode", 52},
                                  {"Random Block", 53}};

// N is deduced from the array, so the count follows by itself when a list grows. The group holds
// only a pointer to the list, which stays valid because the lists have static storage.
template <std::size_t N>
constexpr EffectGroup Group(const char* title, const EffectEntry (&entries)[N]) {
  return {title, entries, int(N)};
}

}  // namespace

const EffectGroup kEffectGroups[6] = {Group("Slide", kSlide),   Group("Roll", kRoll), Group("Stretch", kStretch),
                                      Group("Reveal", kReveal), Group("Push", kPush), Group("Other", kOther)};

// Slide number 3 gives "Are you sure you want to paste into slide # 3". The number is printed as
// passed, so a caller counting from 0 must add 1 if users are to see counting from 1.
std::string PasteIntoSlide(int slideNumber) { return std::string(kAreYouSure) + "paste into slide # " + std::to_string(slideNumber); }
std::string RemoveSlide(int slideNumber) { return std::string(kAreYouSure) + "remove slide # " + std::to_string(slideNumber); }
std::string EraseThePlaylist() { return std::string(kAreYouSure) + kEraseThePlaylist; }
std::string PasteFile(const std::string& from, const std::string& into) {
  return std::string(kAreYouSure) + "paste " + from + " into " + into;
}
std::string DupePosition() { return std::string(kAreYouSure) + kDupePosition; }
std::string WaveNotFound(const std::string& path) {
  return "Sorry, but I cannot play this sound.  The file : \"" + path + "\" was not found.";
}
std::string SaveChangesFirst(const std::string& fileName) {
  return "Do you want to save the current data file " + fileName + " first?";
}
std::string DriveError(const std::string& drive) {
  return "Unable to access drive " + drive + " .  Please check that the drive door is closed, and the disk is OK.";
}
// The leading std::string turns each + into a string append, since two plain character pointers
// cannot be added.
std::string BadExtension() {
  return std::string("Bad extension!  ") + kProductTitle + " data files must end in \".LVD\" ";
}
std::string Overwrite(const std::string& path) {
  return "The filename " + path + " already exists, do you want to write over this file?";
}
std::string BadFileName(const std::string& name) {
  return "The name \"" + name + "\" cannot be used for a file here.  Please choose a name without \"/\".";
}

}  // namespace saver::setup::text
