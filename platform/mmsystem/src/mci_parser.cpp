/*
 * Turns a command string into a verb, a device and the remaining words in two stages. SplitCommand
 * cuts the text at blanks and quotes and remembers which words were quoted; ParseCommand then
 * assigns the words by position and lowers the case of unquoted ones. The first error ends either
 * stage.
 */
#include "mci_parser.h"

#include <algorithm>
#include <cctype>

#include "mci_errors.h"

namespace mmsystem::detail {
namespace {

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 0x7F can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

McIWords SplitCommand(const std::string& command) {
  McIWords result;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsBlank(command[i])) ++i;
    if (i >= command.size()) break;
    McIWord word;
    // Quotes count only at the start of a word: a"b stays one unquoted word with the quote in it.
    if (command[i] == '"') {
      word.quoted = true;
      bool closed = false;
      for (++i; i < command.size(); ++i) {
        if (command[i] != '"') {
          word.text += command[i];
        } else if (i + 1 < command.size() && command[i + 1] == '"') {
          // "a""b" becomes a"b; the extra step passes the second quote of the pair.
          word.text += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) {
        result.error = kMciNoClosingQuote;
        return result;
      }
      if (i < command.size() && !IsBlank(command[i])) {
        result.error = kMciExtraCharacters;
        return result;
      }
    } else {
      while (i < command.size() && !IsBlank(command[i])) word.text += command[i++];
    }
    // An empty pair of quotes still adds a word, with empty text.
    result.words.push_back(std::move(word));
  }
  return result;
}

std::optional<MciCommand> ParseCommand(const std::string& command, uint32_t& error) {
  McIWords split = SplitCommand(command);
  error = split.error;
  if (error) return std::nullopt;
  if (split.words.empty()) {
    error = kMciMissingCommandString;
    return std::nullopt;
  }
  MciCommand parsed;
  parsed.verb = Lower(split.words[0].text);
  if (split.words.size() < 2) {
    error = kMciMissingDeviceName;
    return std::nullopt;
  }
  parsed.device = split.words[1].text;
  for (size_t i = 2; i < split.words.size(); ++i) {
    const McIWord& word = split.words[i];
    // `rest` and `quoted` grow together, so one index serves both.
    parsed.rest.push_back(word.quoted ? word.text : Lower(word.text));
    parsed.quoted.push_back(word.quoted);
  }
  return parsed;
}

}  // namespace mmsystem::detail
