#include "profile_text.h"

namespace kernel::detail {
namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The name of a "[section]" line, if it is one.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  if (close == npos) return std::nullopt;
  return trimBlanks(line.substr(1, close - 1));
}

// The key of a "key=value" line, if it is one. Comment lines have none.
std::optional<std::string_view> keyName(std::string_view line) {
  std::string_view trimmed = trimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  auto eq = line.find('=');
  if (eq == npos) return std::nullopt;
  return trimBlanks(line.substr(0, eq));
}

std::string_view valueOf(std::string_view line) {
  std::string_view value = trimBlanks(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Every line keeps its own line end, so a rewrite changes no byte of the lines it leaves alone.
ProfileText::ProfileText(std::string contents) {
  std::size_t firstLf = contents.find('\n');
  if (firstLf != npos && (firstLf == 0 || contents[firstLf - 1] != '\r')) newline_ = "\n";
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == npos) {
      // A last line cut short after its carriage return: the value ends before it, as it would
      // before a whole line end, and reads the same once a line is added after it.
      const std::size_t cr = contents.back() == '\r' ? 1 : 0;
      lines_.push_back({contents.substr(start, contents.size() - start - cr), cr ? "\r" : ""});
      break;
    }
    std::size_t stop = (end > start && contents[end - 1] == '\r') ? end - 1 : end;
    lines_.push_back({contents.substr(start, stop - start), contents.substr(stop, end + 1 - stop)});
    start = end + 1;
  }
}

void ProfileText::insertLine(std::size_t at, std::string text) {
  // The line before the new one needs a whole end of its own now.
  if (at > 0 && (lines_[at - 1].end.empty() || lines_[at - 1].end == "\r")) lines_[at - 1].end = newline_;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), Line{std::move(text), newline_});
}

std::size_t ProfileText::sectionLine(std::string_view section) const {
  section = trimBlanks(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = sectionName(lines_[i].text);
    if (name && sameName(*name, section)) return i;
  }
  return npos;
}

std::size_t ProfileText::sectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && !sectionName(lines_[i].text)) ++i;
  return i;
}

std::size_t ProfileText::keyLine(std::size_t header, std::string_view key) const {
  key = trimBlanks(key);
  std::size_t end = sectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    auto name = keyName(lines_[i].text);
    if (name && sameName(*name, key)) return i;
  }
  return npos;
}

std::optional<std::string> ProfileText::find(std::string_view section, std::string_view key) const {
  std::size_t header = sectionLine(section);
  if (header == npos) return std::nullopt;
  std::size_t line = keyLine(header, key);
  if (line == npos) return std::nullopt;
  return std::string(valueOf(lines_[line].text));
}

void ProfileText::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry = std::string(trimBlanks(key)) + "=" + std::string(value);
  std::size_t header = sectionLine(section);
  if (header == npos) {
    if (!lines_.empty() && !trimBlanks(lines_.back().text).empty()) insertLine(lines_.size(), "");
    insertLine(lines_.size(), "[" + std::string(trimBlanks(section)) + "]");
    insertLine(lines_.size(), std::move(entry));
    return;
  }
  std::size_t line = keyLine(header, key);
  if (line != npos) {
    lines_[line].text = std::move(entry);
    return;
  }
  // After the section's last non-empty line, so that a blank line before the next section stays.
  std::size_t insertAt = sectionEnd(header);
  while (insertAt > header + 1 && trimBlanks(lines_[insertAt - 1].text).empty()) --insertAt;
  insertLine(insertAt, std::move(entry));
}

void ProfileText::removeKey(std::string_view section, std::string_view key) {
  std::size_t header = sectionLine(section);
  if (header == npos) return;
  std::size_t line = keyLine(header, key);
  if (line != npos) lines_.erase(lines_.begin() + std::ptrdiff_t(line));
}

void ProfileText::removeSection(std::string_view section) {
  std::size_t header = sectionLine(section);
  if (header == npos) return;
  lines_.erase(lines_.begin() + std::ptrdiff_t(header), lines_.begin() + std::ptrdiff_t(sectionEnd(header)));
}

std::string ProfileText::text() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + line.end;
  return out;
}

}  // namespace kernel::detail
