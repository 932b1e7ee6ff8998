/*
 * Settles the command lines that need nothing but printed text. AnswerFromCommandLine looks only
 * at the first argument: help and version go to `out`, an unknown dash option gets an error line
 * and the usage on `err`, and anything else yields no status, which tells the caller to go on.
 */
#include <app/program_options.h>

#include <app/product.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#ifndef LUMI_VERSION
// Used when the build does not define LUMI_VERSION, so --version still prints something.
#define LUMI_VERSION "unknown"
#endif

namespace saver {
namespace {

// Options a mode of the program reads itself (the check, and the switches of the hosted show).
constexpr std::array<std::string_view, 11> kModeOptions = {
    "--check", "--root", "-root", "--window-id", "-window-id", "--folder", "--recursive", "--shuffle", "--effect",
    "--start-at", "--delay"};

// The match is exact and case-sensitive, and a single dash works only where the table lists it:
// "-root" is known, "-check" is not.
bool isModeOption(std::string_view argument) {
  return std::find(kModeOptions.begin(), kModeOptions.end(), argument) != kModeOptions.end();
}

}  // namespace

void WriteUsage(std::ostream& out) {
  out << "usage: lumivpro [/s [SHOW.lvd] | /c]\n"
         "       lumivpro [/s | --root | --window-id ID] [SHOW.lvd | --folder DIR|PACK.zip [--recursive]]\n"
         "                [--shuffle [SEED]] [--effect N] [--start-at N] [--delay SECONDS]\n"
         "       lumivpro --check [SHOW.lvd] [--json]\n"
         "       lumivpro --help | --version\n"
         "\n"
         "  /s [SHOW.lvd]  play the show full screen: the one named, else the current one\n"
         "  /c             open the setup window (so does no argument at all)\n"
         "  --root, --window-id ID\n"
         "                 draw into a screen saver host's window (XSCREENSAVER_WINDOW, or ID)\n"
         "  --check        read a show as the player would and report what it would find;\n"
         "                 --json prints the report as JSON (no display needed)\n"
         "  -h, --help     print this text\n"
         "  --version      print the program's version\n";
}

std::optional<int> AnswerFromCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                         std::ostream& err) {
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  if (first == "--help" || first == "-h") {
    WriteUsage(out);
    return 0;
  }
  if (first == "--version") {
    out << "lumivpro (" << kProductTitle << ") " << LUMI_VERSION << "\n";
    return 0;
  }
  // A lone "-" and words without a dash, such as "/s" or a show's name, pass through, and so do
  // the mode options.
  if (first.size() > 1 && first[0] == '-' && !isModeOption(first)) {
    err << "lumivpro: unknown option \"" << first << "\"\n";
    WriteUsage(err);
    return 2;
  }
  return std::nullopt;
}

}  // namespace saver
