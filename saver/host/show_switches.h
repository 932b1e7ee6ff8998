#pragma once
// The switches that choose where the show is drawn and where its slides come from, beside the
// old "/s" command line:
//   --root, -root            draw into the window a screen saver host names in
//                            XSCREENSAVER_WINDOW, else into the root window
//   --window-id ID           draw into the window ID (hex "0x..." or decimal)
//   --folder DIR|PACK.zip    a show made from the pictures of a folder or a ZIP picture pack
//   --recursive              with --folder, the folders below it too
//   --shuffle [SEED]         each slide once per round, in a new order each round
//   --effect N               with --folder, one transition for every slide (else one per slide)
//   --start-at N             the show starts at its slide N (0 is the first)
//   --delay SECONDS          the time between slides, 1 to 32 (else the show's own)
// XSCREENSAVER_WINDOW alone (xsecurelock runs its saver without arguments) means hosted too,
// unless the command line asks for setup with "/c".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saver {

struct ShowSwitches {
  bool hosted = false;                     // drawn into a window that a host owns
  std::optional<unsigned long> windowId;   // the host's window; none with --root: the root window
  std::string folder;                      // --folder
  bool recursive = false;
  bool shuffle = false;
  std::optional<uint32_t> shuffleSeed;     // none: a new seed every run
  std::optional<int> effect;
  int startAt = 0;
  std::optional<int> delaySeconds;
  std::string error;                       // a switch that could not be read, as a message

  // Runs the show (hosted, or full screen with a folder, shuffle or start slide).
  bool RequestsShow() const { return hosted || !folder.empty() || shuffle || startAt != 0 || effect || delaySeconds; }
};

// Reads the switches above out of `arguments`; others are left to the old command line.
// `xscreensaverWindow` is the environment's XSCREENSAVER_WINDOW (null when not set).
ShowSwitches ParseShowSwitches(const std::vector<std::string>& arguments, const char* xscreensaverWindow);
// The same with this process's environment.
ShowSwitches ParseShowSwitches(const std::vector<std::string>& arguments);

// A window number as hosts write it: "0x" and hex digits, or decimal digits. 0 and anything
// else (signs, blanks, overflow) give none.
std::optional<unsigned long> ParseWindowId(const std::string& text);

}  // namespace saver
