/*
 * Splits an output path into folders and a leaf, walks the folders one descriptor at a time, and
 * writes the leaf's data to a temporary file that is renamed when complete. OutputFile::Create
 * gets the parent descriptor from OutputPath::OpenParent and keeps it, so creation, rename and
 * removal all act in that same folder. The times are set through the open data descriptor and so
 * must come before Close or Commit. An OutputFile destroyed without a Commit removes its temporary
 * file.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

// Empty parts and "." are dropped but ".." is kept: "a//./b/../c" gives a, b, "..", c.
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
  if (!IsSystemName(name)) {
    ::close(dir);
    errno = EINVAL;
    return -1;
  }
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
  int next = ::openat(dir, name.c_str(), flags);
  if (next < 0 && errno == ENOENT && create) {
    // EEXIST means that the folder appeared after the first open; the second open then decides
    // whether it can be entered.
    if (::mkdirat(dir, name.c_str(), 0777) == 0 || errno == EEXIST) {
      next = ::openat(dir, name.c_str(), flags);
    }
  }
  // close may change errno, which callers read to learn why the folder could not be entered.
  int saved = errno;
  ::close(dir);
  errno = saved;
  return next;
}

// A name for the new data beside the file it will replace, hidden and unlikely to be taken.
std::string TemporaryName() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[40];
  std::snprintf(buf, sizeof buf, ".korvex-%016llx.part", static_cast<unsigned long long>(rng()));
  return buf;
}

}  // namespace

bool IsSystemName(const std::string& name) {
  // c_str() hands over bytes that the system reads only up to the first NUL, so "a\0b" would be
  // opened as "a".
  return !name.empty() && name.find('\0') == std::string::npos;
}

// Base folders may hold "..", since they are followed as given; folders and the leaf may not when
// the path is confined.
void OutputPath::CheckNames() {
  auto bad = [this](const std::string& name) {
    return !IsSystemName(name) || (confined_ && name == "..");
  };
  refused_ = !leaf_.empty() && bad(leaf_);
  for (const std::string& name : folders_) refused_ = refused_ || bad(name);
  for (const std::string& name : baseFolders_) refused_ = refused_ || !IsSystemName(name);
}

OutputPath OutputPath::FromHostPath(const std::string& path) {
  OutputPath out;
  out.text_ = path;
  std::string rest = path;
  bool folderEntry = !rest.empty() && (rest.back() == '/' || rest.back() == '\\');
  // SplitFolders cuts at '/' only, so a closing '\' would otherwise stay in the last folder's
  // name.
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  out.absolute_ = !rest.empty() && rest[0] == '/';
  out.folders_ = SplitFolders(rest);
  out.folderEntry_ = folderEntry;
  // "out/a.txt" becomes folder "out" and leaf "a.txt", while "out/" keeps "out" as a folder and
  // leaves the leaf empty.
  if (!folderEntry && !out.folders_.empty()) {
    out.leaf_ = out.folders_.back();
    out.folders_.pop_back();
  }
  out.CheckNames();
  return out;
}

OutputPath OutputPath::Below(const std::string& base, const std::string& relative) {
  OutputPath out;
  out.text_ = base + relative;
  out.absolute_ = !base.empty() && base[0] == '/';
  out.baseFolders_ = SplitFolders(base);
  out.confined_ = true;
  out.folders_ = SplitFolders(relative);
  // An empty relative path stands for the base folder itself.
  bool folderEntry = relative.empty() || relative.back() == '/';
  out.folderEntry_ = folderEntry;
  if (!folderEntry && !out.folders_.empty()) {
    out.leaf_ = out.folders_.back();
    out.folders_.pop_back();
  }
  out.CheckNames();
  return out;
}

int OutputPath::OpenParent(bool create) const {
  if (refused_) {
    errno = EINVAL;
    return -1;
  }
  // The walk starts at the root or the current folder. EnterFolder closes the descriptor it is
  // given, so only the newest one is open and the caller must close the one returned.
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
  // With no leaf, reaching the last folder already proves that the path exists.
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
  // After a Commit the temporary name is empty, so this deletes nothing.
  Remove();
  if (parent_ >= 0) ::close(parent_);
}

int OutputFile::Create(const OutputPath& path, bool createFolders) {
  if (path.Leaf().empty()) return EISDIR;
  int parent = path.OpenParent(createFolders);
  if (parent < 0) return errno;
  struct stat st {};
  // A file cannot be renamed over a folder, so this fails before any data is written. A link to a
  // folder is not a folder here and passes, to be replaced by the rename.
  if (::fstatat(parent, path.Leaf().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    ::close(parent);
    return EISDIR;
  }
  // The data goes to a new file beside the old one, which it replaces only once it is complete:
  // a failure or a kill part way leaves the old file (or none) under the name, never a part.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = TemporaryName();
    // O_EXCL makes the open fail on a taken name, so no existing file or link is ever written to.
    int fd = ::openat(parent, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      parent_ = parent;
      fd_ = fd;
      leaf_ = path.Leaf();
      temporary_ = temporary;
      return 0;
    }
    // Only a taken name is worth another try with a new random one.
    if (errno != EEXIST) break;
  }
  int saved = errno;
  ::close(parent);
  return saved;
}

void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool OutputFile::Commit() {
  Close();
  if (parent_ < 0 || temporary_.empty()) return false;
  // A rename replaces the name itself: a link of that name is replaced, never written through.
  bool moved = ::renameat(parent_, temporary_.c_str(), parent_, leaf_.c_str()) == 0;
  if (!moved) ::unlinkat(parent_, temporary_.c_str(), 0);
  // Clearing the name, whatever the outcome, keeps a later Remove from unlinking anything.
  temporary_.clear();
  return moved;
}

void OutputFile::Remove() {
  Close();
  if (parent_ >= 0 && !temporary_.empty()) ::unlinkat(parent_, temporary_.c_str(), 0);
  temporary_.clear();
}

void OutputFile::SetUnixTime(int64_t seconds) {
  if (fd_ < 0) return;
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ::futimens(fd_, times);
}

void OutputFile::SetDosDateTime(uint32_t dosDateTime) {
  if (fd_ < 0) return;
  uint16_t time = static_cast<uint16_t>(dosDateTime);
  uint16_t date = static_cast<uint16_t>(dosDateTime >> 16);
  // Date 0x5A21 has year field 45, month 1 and day 1, so tm_year is 125 and tm_mon 0: 1 January
  // 2025. Time 0x6C20 has hour 13, minute 33 and second field 0. Seconds are stored in steps of
  // two.
  std::tm tm{};
  tm.tm_year = ((date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = (time >> 11) & 0x1F;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  // A date that mktime cannot represent leaves the file's times as they are.
  if (when == static_cast<std::time_t>(-1)) return;
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(fd_, times);
}

}  // namespace korvex
