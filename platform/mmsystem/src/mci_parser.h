#pragma once
// Splits an MCI command string into words. A word in double quotes is one word whatever it holds,
// so a file name with blanks or with keywords in it cannot change the command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mmsystem::detail {

struct McIWord {
  std::string text;     // without its quotes; a doubled quote inside quotes stands for one quote
  bool quoted = false;  // a quoted word is never taken as a keyword
};

struct McIWords {
  std::vector<McIWord> words;
  uint32_t error = 0;  // an MCI error number when the string cannot be split
};

McIWords SplitCommand(const std::string& command);

// The parsed form of the commands the program sends.
struct MciCommand {
  std::string verb;    // lower case: open, play, stop, pause, resume, seek, status, set, close
  std::string device;  // the alias, device name or file element as written
  std::vector<std::string> rest;  // the words after the device, keywords in lower case
  std::vector<bool> quoted;       // per word of `rest`: it was given in quotes (never a keyword)
};

// Parses the words into a command; on failure returns the MCI error number.
std::optional<MciCommand> ParseCommand(const std::string& command, uint32_t& error);

}  // namespace mmsystem::detail
