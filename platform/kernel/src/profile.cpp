// The profile calls: read the whole file, look up or edit, write back atomically.
#include <kernel/atomic_file.h>
#include <kernel/profile.h>

#include "profile_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kernel {
namespace {

// Gives nullopt when the file cannot be opened or read, so that callers can tell this from an
// empty file.
std::optional<std::string> readWholeFile(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string contents;
  struct stat info{};
  // The size only saves reallocations; the loop reads to the end of the file whatever it says.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) contents.reserve(std::size_t(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return contents;
}

// A line break in a name or value would start a new line and could add a key. Each CR or LF
// becomes one blank, so CR LF leaves two.
std::string withoutLineBreaks(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::string& file) {
  // Without this return, bufferSize - 1 below would wrap round to the largest size.
  if (bufferSize == 0) return {};
  std::string value;
  auto contents = readWholeFile(file);
  std::optional<std::string> found;
  if (contents) found = detail::ProfileText(std::move(*contents)).find(section, key);
  if (found) {
    value = std::move(*found);
  } else {
    while (!defaultValue.empty() && (defaultValue.back() == ' ' || defaultValue.back() == '\t'))
      defaultValue.remove_suffix(1);
    value = std::string(defaultValue);
  }
  // One place is left for a terminating NUL: a size of 512 gives at most 511 characters.
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

// Without a key the whole section goes, whatever the value is; a key without a value removes that
// key. A missing file counts as empty text.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file,
                               FileAccess access) {
  std::error_code ec;
  bool exists = std::filesystem::exists(file, ec);
  auto contents = readWholeFile(file);
  // A file that exists but cannot be read must not be replaced by one holding only this key.
  if (exists && !contents) return false;
  detail::ProfileText profile(contents.value_or(std::string{}));
  std::string sectionText = withoutLineBreaks(section);
  if (!key) {
    profile.removeSection(sectionText);
  } else if (!value) {
    profile.removeKey(sectionText, withoutLineBreaks(*key));
  } else {
    profile.set(sectionText, withoutLineBreaks(*key), withoutLineBreaks(*value));
  }
  return ReplaceFileAtomically(file, profile.text(), access);
}

}  // namespace kernel
