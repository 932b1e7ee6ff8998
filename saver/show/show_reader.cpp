#include <show/show_reader.h>

#include <forms/error_numbers.h>
#include <forms/trap.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace saver {
namespace {

using forms::RuntimeError;
namespace err = forms::err;

constexpr std::size_t kBufferBytes = 64 * 1024;

int openErrorNumber(int error) {
  switch (error) {
    case ENOENT: return err::FileNotFound;
    case ENOTDIR: return err::PathNotFound;
    case ENAMETOOLONG: return err::BadFileNameOrNumber;
    case ENOMEM: return err::OutOfMemory;
  }
  return err::PathFileAccessError;
}

void checkParentFolder(const std::string& path) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) throw RuntimeError(err::PathNotFound);
}

void checkKind(const struct stat& info, const ShowLimits& limits) {
  if (!S_ISREG(info.st_mode)) throw RuntimeError(err::PathFileAccessError);
  if (std::uint64_t(info.st_size) > limits.fileBytes) throw RuntimeError(err::InputPastEndOfFile);
}

// Looked at before opening, so that no device is opened at all (opening one can have effects),
// and again on the open descriptor, in case the name was swapped in between. O_NONBLOCK keeps
// the open of a FIFO from waiting for a writer.
int openRegularFile(const std::string& path, const ShowLimits& limits) {
  checkParentFolder(path);
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) throw RuntimeError(openErrorNumber(errno));
  checkKind(info, limits);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw RuntimeError(openErrorNumber(errno));
  try {
    if (::fstat(fd, &info) != 0) throw RuntimeError(err::PathFileAccessError);
    checkKind(info, limits);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

ShowReader::ShowReader(const std::string& path, const ShowLimits& limits)
    : fd_(openRegularFile(path, limits)), limits_(limits), buffer_(kBufferBytes) {}

ShowReader::~ShowReader() { ::close(fd_); }

bool ShowReader::fill() {
  if (atEnd_) return false;
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data(), buffer_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw RuntimeError(err::InputPastEndOfFile);
  if (n == 0) {
    atEnd_ = true;
    return false;
  }
  // The file may grow while it is read: the ceiling holds for what is read, not only for the
  // size it had when opened.
  consumed_ += std::uint64_t(n);
  if (consumed_ > limits_.fileBytes) throw RuntimeError(err::InputPastEndOfFile);
  position_ = 0;
  end_ = std::size_t(n);
  return true;
}

int ShowReader::peek() {
  if (position_ == end_ && !fill()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

int ShowReader::next() {
  int c = peek();
  if (c >= 0) ++position_;
  return c;
}

std::string ShowReader::ReadLine() {
  std::string line;
  int c;
  while ((c = next()) >= 0) {
    if (c == '\r') {
      if (lineEnds_ == LineEnds::NotSeen) lineEnds_ = LineEnds::CarriageReturn;
      if (lineEnds_ == LineEnds::LineFeed && peek() == '\n') ++position_;
      return line;
    }
    if (c == '\n') {
      if (lineEnds_ == LineEnds::NotSeen) lineEnds_ = LineEnds::LineFeed;
      if (lineEnds_ == LineEnds::LineFeed) return line;
      continue;
    }
    if (line.size() == limits_.lineBytes) throw RuntimeError(err::InputPastEndOfFile);
    line += char(c);
  }
  return line;
}

bool ShowReader::AtEnd() {
  int c;
  if (lineEnds_ == LineEnds::LineFeed) return peek() < 0;
  while ((c = peek()) == '\n') ++position_;
  return c < 0;
}

}  // namespace saver
