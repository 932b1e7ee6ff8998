/*
 * Turns the command line into Options in three passes. The first collects each option's text by
 * name, a repeated option replacing the earlier one; the second converts and range-checks the
 * values; the third picks the mode and checks what that mode requires. Options not given keep the
 * defaults of the struct. A fault in any pass sets the error and returns nothing, so a caller
 * never sees half-filled options.
 */
#include "options.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

namespace render {
namespace {

// The number must fill the whole text: "-5" passes, while "", "12x", " 5" and "+5" fail, as does a
// number too large for an int.
bool ParseInt(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Splits at the first separator only, so "320x240" gives 320 and 240, while "1x2x3" fails because
// "2x3" is no integer.
bool ParsePair(const std::string& text, char separator, int* a, int* b) {
  const auto at = text.find(separator);
  return at != std::string::npos && ParseInt(text.substr(0, at), a) &&
         ParseInt(text.substr(at + 1), b);
}

// Takes exactly six hex digits without a prefix: "0xFF00" has the right length but parsing stops
// at the x.
bool ParseColor(const std::string& text, uint32_t* color) {
  if (text.size() != 6) return false;
  const char* end = text.data() + 6;
  auto [ptr, ec] = std::from_chars(text.data(), end, *color, 16);
  return ec == std::errc() && ptr == end;
}

// The check for empty text is needed because strtod then stops at the start, which is also the
// end.
bool ParseDouble(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// Options that consume the argument after them.
const std::set<std::string> kValued = {
    "--effect", "--size", "--grain", "--delay", "--old", "--new", "--at", "--frames",
    "--sheet", "--log", "--sheet-dir", "--text", "--font", "--height", "--color", "--from",
    "--to", "--shadow", "--angle", "--box", "--pause"};

// Every value given must be one a 16-bit argument can carry.
bool Fits16(int v) { return v >= -32768 && v <= 32767; }

}  // namespace

const char* Usage() {
  return "usage:\n"
         "  zephyra-render --help\n"
         "  zephyra-render --effect N --size WxH --grain G [--delay D] --old OLD --new NEW\n"
         "                 [--at X,Y] [--frames DIR] [--sheet SHEET.png] [--log FILE]\n"
         "  zephyra-render --text TEXT --font FACE --height H --color RRGGBB --from X,Y --to X,Y\n"
         "                 [--shadow S] [--angle A] [--box B] [--pause P] [--size WxH] [--old OLD]\n"
         "                 [--frames DIR] [--sheet SHEET.png] [--log FILE]\n"
         "  zephyra-render --all --size WxH --sheet-dir DIR [--grain G] [--old OLD] [--new NEW]\n"
         "Pictures are PPM or PNG files, scaled and cropped to the size, or pattern:0 .. pattern:3.\n"
         "--at X,Y places the rectangle at X,Y on a window X and Y larger on every side.\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options o;
  std::map<std::string, std::string> values;
  bool all = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help returns at once, so later arguments are not looked at, but a fault before it is still
    // reported.
    if (arg == "--help" || arg == "-h") {
      o.mode = Options::Mode::Help;
      return o;
    }
    if (arg == "--all") {
      all = true;
    } else if (kValued.count(arg)) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as it stands, even with leading dashes, so "--text --all" draws
      // the text "--all".
      values[arg] = argv[++i];
    } else {
      *error = "unknown argument: " + arg;
      return std::nullopt;
    }
  }
  auto bad = [&](const std::string& name) {
    *error = "bad value for " + name + ": " + values[name];
    return std::nullopt;
  };
  // An absent option counts as good and leaves its field at the default.
  auto integer = [&](const char* name, int* field) {
    return !values.count(name) || (ParseInt(values[name], field) && Fits16(*field));
  };
  // With the largest size and margin the window is 8192 + 2 * 4096 = 16384 pixels across, which a
  // 16-bit number still holds.
  if (values.count("--size") &&
      (!ParsePair(values["--size"], 'x', &o.width, &o.height) || o.width <= 0 || o.height <= 0 ||
       o.width > 8192 || o.height > 8192))
    return bad("--size");
  if (values.count("--at") && (!ParsePair(values["--at"], ',', &o.at.x, &o.at.y) || o.at.x < 0 ||
                               o.at.y < 0 || o.at.x > 4096 || o.at.y > 4096))
    return bad("--at");
  for (auto [name, field] : {std::pair{"--effect", &o.effect}, {"--grain", &o.grain},
                             {"--delay", &o.delay}, {"--height", &o.fontHeight},
                             {"--shadow", &o.shadow}, {"--box", &o.box}, {"--pause", &o.pause}}) {
    if (!integer(name, field)) return bad(name);
  }
  if (values.count("--color") && !ParseColor(values["--color"], &o.color)) return bad("--color");
  if (values.count("--angle") && !ParseDouble(values["--angle"], &o.angle)) return bad("--angle");
  if (values.count("--from") && !ParsePair(values["--from"], ',', &o.from.x, &o.from.y))
    return bad("--from");
  if (values.count("--to") && !ParsePair(values["--to"], ',', &o.to.x, &o.to.y)) return bad("--to");
  // Unlike --at, these points may be negative, so a flight can begin or end outside the window.
  if (!Fits16(o.from.x) || !Fits16(o.from.y)) return bad("--from");
  if (!Fits16(o.to.x) || !Fits16(o.to.y)) return bad("--to");
  if (values.count("--old")) o.oldPicture = values["--old"];
  if (values.count("--new")) o.newPicture = values["--new"];
  if (values.count("--font")) o.font = values["--font"];
  // Indexing the map adds an empty entry for an option not given, and empty means not wanted. From
  // here on count() is true for these four names, so the checks below test the strings instead.
  o.framesDir = values["--frames"];
  o.sheetPath = values["--sheet"];
  o.sheetDir = values["--sheet-dir"];
  o.logPath = values["--log"];

  // --all wins over --text, and --text over --effect. The effect's number is checked against the
  // highest only when it decides the mode.
  if (all) {
    o.mode = Options::Mode::All;
    if (o.sheetDir.empty()) {
      *error = "--all needs --sheet-dir";
      return std::nullopt;
    }
  } else if (values.count("--text")) {
    o.mode = Options::Mode::Text;
    o.text = values["--text"];
    if (!values.count("--from") || !values.count("--to")) {
      *error = "--text needs --from and --to";
      return std::nullopt;
    }
  } else if (!values.count("--effect")) {
    *error = "give --effect N, --text TEXT or --all";
    return std::nullopt;
  } else if (o.effect < 0 || o.effect > kHighestEffectNumber) {
    *error = "no effect has the number " + values["--effect"] + " (effects are 0 to " +
             std::to_string(kHighestEffectNumber) + ")";
    return std::nullopt;
  }
  // Only a single effect needs this check: --all has its sheet directory, and text mode prints the
  // result of FLOATTEXT.
  if (o.mode == Options::Mode::Effect && o.framesDir.empty() && o.sheetPath.empty() &&
      o.logPath.empty()) {
    *error = "nothing to write: give --frames DIR, --sheet SHEET.png or --log FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace render
