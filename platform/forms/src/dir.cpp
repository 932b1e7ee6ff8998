// Directory search of a path, with DOS-style wildcards in its last part.
#include <forms/dir.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace forms {
namespace {

namespace fs = std::filesystem;

// Dir splits a path at its last slash and returns a bare file name, without the folder. A name
// without wildcards is looked up on disk as written, while a pattern is compared with the entries
// of the folder through wildcardMatch, ignoring case. File system errors go into error codes, so a
// folder that cannot be read gives an empty string.
char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// '*' matches any run of characters, '?' any one; letters match in either case.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Backtracks: the last star takes one more character and matching resumes just after it. For
      // "*ab" and "aab", the second "a" fails against "b", so the star grows to hold "a" and the
      // rest fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool isRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::string Dir(const std::string& path) {
  if (path.empty() || path.back() == '/') return {};
  auto slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);

  if (pattern.find_first_of("*?") == std::string::npos)
    return isRegularFile(path) ? pattern : std::string{};

  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (wildcardMatch(pattern, name) && isRegularFile(it->path())) names.push_back(std::move(name));
  }
  if (names.empty()) return {};
  // Directory iteration has no set order, so taking the smallest name keeps the result repeatable.
  return *std::min_element(names.begin(), names.end());
}

}  // namespace forms
