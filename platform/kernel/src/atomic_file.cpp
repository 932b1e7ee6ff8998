/*
 * Resolves the path first, so the temporary is made in the real file's folder and the rename stays
 * in one directory. One success flag then runs through write, permissions, fsync, close and
 * rename; a failure skips the later steps except the close, and the temporary is unlinked.
 */
#include <kernel/atomic_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <filesystem>

namespace kernel {
namespace {

bool writeAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A signal before any byte was written just retries; a short write resumes at `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

std::filesystem::path followLink(const std::string& path) {
  std::error_code ec;
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(target, ec)) {
    auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  return target;
}

// A new file beside `target` with a name of its own, created with `mode` less the umask.
int createTemporary(const std::string& target, std::string& name, mode_t mode) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
    name = target + suffix;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // O_EXCL refuses a taken name, and only that case draws another suffix; other errors end the
    // search.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view contents, FileAccess access) {
  if (path.empty()) return false;
  std::filesystem::path target = followLink(path);
  struct stat existing{};
  bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return false;

  std::string temp;
  const bool ownerOnly = access == FileAccess::OwnerOnly;
  int fd = createTemporary(target.string(), temp, ownerOnly ? 0600 : 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, contents);
  // open's mode is cut by the umask, so exact bits need fchmod. A new file under Keep skips both
  // branches: umask 022 leaves 0644.
  if (ok && ownerOnly)
    ok = ::fchmod(fd, 0600) == 0;
  else if (ok && exists)
    ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  ok = ok && ::fsync(fd) == 0;
  // Close comes first in the expression so the descriptor is released even after a failure.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace kernel
