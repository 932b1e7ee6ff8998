/*
 * Wraps POSIX descriptor calls and read-only mappings behind owning objects, so that callers see
 * whole transfers instead of short ones. A File owns its descriptor, -1 meaning none, and a move
 * hands it over through Release. Its read and write loops go on after short transfers and restart
 * after a signal. Read, Write, Seek and Position share the descriptor's offset, which ReadAt
 * leaves alone.
 */
#include "file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace korvex {

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the descriptor and then take over -1.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

File File::OpenRead(const std::string& path) {
  if (path.empty()) return File();
  return File(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

File File::Create(const std::string& path) {
  if (path.empty()) return File();
  return File(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

int File::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t File::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

int64_t File::ReadAt(int64_t pos, void* buf, size_t n) const {
  if (fd_ < 0 || pos < 0) return -1;
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buf);
  while (done < n) {
    // pread takes the position as an argument, so the shared offset stays put.
    ssize_t got = ::pread(fd_, out + done, n - done, pos + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Zero means end of file, so a count below n is a short file, not an error.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

int64_t File::Read(void* buf, size_t n) {
  if (fd_ < 0) return -1;
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buf);
  while (done < n) {
    ssize_t got = ::read(fd_, out + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

size_t File::Write(const void* buf, size_t n) {
  if (fd_ < 0) return 0;
  size_t done = 0;
  auto* in = static_cast<const unsigned char*>(buf);
  while (done < n) {
    ssize_t put = ::write(fd_, in + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // Unlike the reads, a failure keeps the count so far, which tells the caller how much was
      // written.
      break;
    }
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return done;
}

bool File::Seek(int64_t pos) {
  return fd_ >= 0 && pos >= 0 && ::lseek(fd_, pos, SEEK_SET) == pos;
}

int64_t File::Position() const {
  return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
}

MappedFile::~MappedFile() {
  if (mapped_) ::munmap(data_, size_);
}

bool MappedFile::Map(const std::string& path) {
  File file = File::OpenRead(path);
  int64_t size = file.Size();
  if (!file.IsOpen() || size < 0) return false;
  size_ = static_cast<size_t>(size);
  // mmap refuses a length of zero, so an empty file succeeds here with mapped_ false and nothing
  // to unmap.
  if (size_ == 0) return true;
  // The mapping outlives the descriptor, which `file` closes on return.
  void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.Fd(), 0);
  if (p == MAP_FAILED) {
    size_ = 0;
    return false;
  }
  data_ = static_cast<uint8_t*>(p);
  mapped_ = true;
  return true;
}

int64_t MappedFile::ReadAt(int64_t pos, void* buf, size_t n) const {
  if (pos < 0) return -1;
  // Testing first keeps the subtraction below from wrapping. With 100 bytes mapped, 30 asked for
  // at 90 give 10, and a position of 100 gives 0.
  if (static_cast<uint64_t>(pos) >= size_) return 0;
  size_t count = std::min(n, size_ - static_cast<size_t>(pos));
  std::memcpy(buf, data_ + pos, count);
  return static_cast<int64_t>(count);
}

bool File::Truncate(int64_t length) {
  return fd_ >= 0 && ::ftruncate(fd_, length) == 0;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // lstat looks at the name itself, so a dangling link counts as existing.
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace korvex
