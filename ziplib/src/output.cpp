#include "output.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

std::vector<std::string> SplitFolders(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// Enters `name` below `dir` (closing `dir`), creating it when asked. -1 with errno on failure.
int EnterFolder(int dir, const std::string& name, bool create, bool follow) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int next = ::openat(dir, name.c_str(), flags);
  if (next < 0 && errno == ENOENT && create) {
    if (::mkdirat(dir, name.c_str(), 0777) == 0 || errno == EEXIST) {
      next = ::openat(dir, name.c_str(), flags);
    }
  }
  int saved = errno;
  ::close(dir);
  errno = saved;
  return next;
}

}  // namespace

OutputPath OutputPath::FromHostPath(const std::string& path) {
  OutputPath out;
  out.text_ = path;
  std::string rest = path;
  bool folderEntry = !rest.empty() && (rest.back() == '/' || rest.back() == '\\');
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  out.absolute_ = !rest.empty() && rest[0] == '/';
  out.folders_ = SplitFolders(rest);
  out.folderEntry_ = folderEntry;
  if (!folderEntry && !out.folders_.empty()) {
    out.leaf_ = out.folders_.back();
    out.folders_.pop_back();
  }
  return out;
}

OutputPath OutputPath::Below(const std::string& base, const std::string& relative) {
  OutputPath out;
  out.text_ = base + relative;
  out.absolute_ = !base.empty() && base[0] == '/';
  out.baseFolders_ = SplitFolders(base);
  out.confined_ = true;
  out.folders_ = SplitFolders(relative);
  bool folderEntry = relative.empty() || relative.back() == '/';
  out.folderEntry_ = folderEntry;
  if (!folderEntry && !out.folders_.empty()) {
    out.leaf_ = out.folders_.back();
    out.folders_.pop_back();
  }
  return out;
}

int OutputPath::OpenParent(bool create) const {
  int dir = ::open(absolute_ ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : baseFolders_) {
    if (dir < 0) return dir;
    dir = EnterFolder(dir, name, create, true);
  }
  for (const std::string& name : folders_) {
    if (dir < 0) return dir;
    if (confined_ && name == "..") {
      ::close(dir);
      errno = EACCES;
      return -1;
    }
    dir = EnterFolder(dir, name, create, !confined_);
  }
  return dir;
}

bool OutputPath::Exists() const {
  int dir = OpenParent(false);
  if (dir < 0) return false;
  struct stat st {};
  bool found = leaf_.empty() || ::fstatat(dir, leaf_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  ::close(dir);
  return found;
}

bool OutputPath::CreateFolders() const {
  int dir = OpenParent(true);
  if (dir < 0) return false;
  ::close(dir);
  return true;
}

OutputFile::~OutputFile() {
  Close();
  if (parent_ >= 0) ::close(parent_);
}

int OutputFile::Create(const OutputPath& path, bool createFolders) {
  if (path.Leaf().empty()) return EISDIR;
  int parent = path.OpenParent(createFolders);
  if (parent < 0) return errno;
  struct stat st {};
  if (::fstatat(parent, path.Leaf().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
    // Replace rather than truncate: a link (symbolic or hard) of this name must not carry the
    // data to a file somewhere else.
    ::unlinkat(parent, path.Leaf().c_str(), 0);
  }
  int fd = ::openat(parent, path.Leaf().c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    int saved = errno;
    ::close(parent);
    return saved;
  }
  parent_ = parent;
  fd_ = fd;
  leaf_ = path.Leaf();
  return 0;
}

void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void OutputFile::Remove() {
  Close();
  if (parent_ >= 0 && !leaf_.empty()) ::unlinkat(parent_, leaf_.c_str(), 0);
  leaf_.clear();
}

void OutputFile::SetDosDateTime(uint32_t dosDateTime) {
  if (fd_ < 0) return;
  uint16_t time = static_cast<uint16_t>(dosDateTime);
  uint16_t date = static_cast<uint16_t>(dosDateTime >> 16);
  std::tm tm{};
  tm.tm_year = ((date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = (time >> 11) & 0x1F;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(fd_, times);
}

}  // namespace korvex
