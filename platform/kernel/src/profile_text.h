#pragma once
// A profile file as lines, with the lookups and edits that the profile calls need.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kernel::detail {

class ProfileText {
public:
  explicit ProfileText(std::string contents);

  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  void set(std::string_view section, std::string_view key, std::string_view value);
  void removeKey(std::string_view section, std::string_view key);
  void removeSection(std::string_view section);

  std::string text() const;

private:
  // Index of the section header line, or npos.
  std::size_t sectionLine(std::string_view section) const;
  // One past the last line of the section that starts at `header`.
  std::size_t sectionEnd(std::size_t header) const;
  std::size_t keyLine(std::size_t header, std::string_view key) const;

  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n"; for a last line, also "\r" or empty
  };
  void insertLine(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";  // for lines this program adds: the file's first line end
};

std::string_view trimBlanks(std::string_view text);

}  // namespace kernel::detail
