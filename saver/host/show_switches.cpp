/*
 * Turns the command line into a ShowSwitches in one pass from left to right, passing over
 * arguments it does not know. A bad value does not stop the pass: the message goes into `error`,
 * so a caller must look there before using the other fields. XSCREENSAVER_WINDOW is considered
 * only after the loop, because --window-id takes precedence over it wherever it stands.
 */
#include "show_switches.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace saver {
namespace {

// Needed ahead of strtoull, which by itself accepts leading blanks, a sign ("-1" would wrap to a
// huge value) and a second "0x" in base 16.
bool IsDigits(const std::string& text, int base) {
  if (text.empty()) return false;
  for (char c : text) {
    bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c));
    if (!digit) return false;
  }
  return true;
}

std::optional<unsigned long long> ParseUnsigned(const std::string& text, int base, unsigned long long limit) {
  if (!IsDigits(text, base)) return std::nullopt;
  // strtoull reports overflow through errno but does not clear it on success, so an old ERANGE
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text.c_str(), &end, base);
  if (errno == ERANGE || *end != '\0' || value > limit) return std::nullopt;
  return value;
}

bool NamesDataFile(const std::string& argument) {
  return argument.size() >= 4 && strncasecmp(argument.c_str() + argument.size() - 4, ".lvd", 4) == 0;
}

// "/c" first asks for setup; a data file's path ("/cache/shows/trip.lvd") does not.
bool AsksForSetup(const std::vector<std::string>& arguments) {
  if (arguments.empty() || NamesDataFile(arguments.front())) return false;
  const std::string& first = arguments.front();
  return first.size() >= 2 && first[0] == '/' && (first[1] == 'c' || first[1] == 'C');
}

}  // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  std::optional<unsigned long long> value;
  // "0x1A" is parsed as "1A" in base 16 and gives 26. A bare "0x" is too short for this branch and
  // fails as decimal at the x, as does "1A" without its prefix.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    value = ParseUnsigned(text.substr(2), 16, 0xFFFFFFFFull);  // X ids have 29 bits; 32 is the wire's
  else
    value = ParseUnsigned(text, 10, 0xFFFFFFFFull);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<unsigned long>(*value);
}

ShowSwitches ParseShowSwitches(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  ShowSwitches switches;
  bool root = false;
  auto fail = [&](const std::string& message) {
    // Only the first message is kept; later failures do not replace it.
    if (switches.error.empty()) switches.error = message;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--root" || argument == "-root") {
      root = true;
    } else if (argument == "--window-id" || argument == "-window-id") {
      std::optional<unsigned long> id = hasValue ? ParseWindowId(arguments[++i]) : std::nullopt;
      if (!id) fail(argument + " needs a window number (hex 0x... or decimal)");
      // After a bad number this is empty while `hosted` is set, which RunHosted would take for the
      // root window; RunShow returns on `error` before it gets there.
      switches.windowId = id;
      switches.hosted = true;
    } else if (argument == "--folder") {
      if (!hasValue || arguments[i + 1].empty()) fail("--folder needs a folder or a ZIP picture pack");
      else switches.folder = arguments[++i];
    } else if (argument == "--recursive") {
      switches.recursive = true;
    } else if (argument == "--shuffle") {
      switches.shuffle = true;
      if (hasValue) {
        // The seed is optional, so the next argument is consumed only if it parses: "--shuffle 42"
        // takes 42, while "--shuffle --recursive" leaves --recursive for the next round.
        if (auto seed = ParseUnsigned(arguments[i + 1], 10, 0xFFFFFFFFull)) {
          switches.shuffleSeed = static_cast<uint32_t>(*seed);
          ++i;
        }
      }
    } else if (argument == "--effect") {
      auto number = hasValue ? ParseUnsigned(arguments[++i], 10, 53) : std::nullopt;
      if (!number) fail("--effect needs a transition number from 0 to 53");
      else switches.effect = static_cast<int>(*number);
    } else if (argument == "--delay") {
      // The limit also protects RunShow, which stores milliseconds in an int16_t: 32 gives 32000,
      // but 33 would give 33000, above 32767.
      auto seconds = hasValue ? ParseUnsigned(arguments[++i], 10, 32) : std::nullopt;
      if (!seconds || *seconds == 0) fail("--delay needs a number of seconds from 1 to 32");
      else switches.delaySeconds = static_cast<int>(*seconds);
    } else if (argument == "--start-at") {
      auto number = hasValue ? ParseUnsigned(arguments[++i], 10, 0x7FFFFFFF) : std::nullopt;
      if (!number) fail("--start-at needs a slide number (0 is the first)");
      else switches.startAt = static_cast<int>(*number);
    }
  }
  const bool fromEnvironment = xscreensaverWindow && *xscreensaverWindow;
  // --root takes the environment's window even beside "/c"; without that variable `windowId` stays
  // empty and the root window is used.
  if (!switches.hosted && (root || (fromEnvironment && !AsksForSetup(arguments)))) {
    switches.hosted = true;
    if (fromEnvironment) {
      switches.windowId = ParseWindowId(xscreensaverWindow);
      if (!switches.windowId) fail("XSCREENSAVER_WINDOW does not hold a window number (hex 0x... or decimal)");
    }
  }
  return switches;
}

ShowSwitches ParseShowSwitches(const std::vector<std::string>& arguments) {
  return ParseShowSwitches(arguments, std::getenv("XSCREENSAVER_WINDOW"));
}

}  // namespace saver
