// The entry point: read the file, let the registry decode it, hand the pixels to a bitmap.
#include <picture/picture.h>

#include "decoder.h"
#include "registry.h"

#include <gdi/surface.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picture {

namespace {

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

// Headers sit in the first bytes; a JPEG's may be followed by a thumbnail and a colour profile.
constexpr std::size_t kHeadBytes = 256 * 1024;

// The first `limit` bytes of a file (all of a shorter one), or none when it cannot be read;
// ReadWholeFile then tells what is wrong.
std::vector<std::uint8_t> ReadHead(const std::filesystem::path& path, std::size_t limit) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  std::vector<std::uint8_t> head(std::min<std::size_t>(limit, std::size_t(status.st_size)));
  std::size_t done = 0;
  while (done < head.size()) {
    ssize_t got = ::read(file.get(), head.data() + done, head.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  head.resize(done);
  return head;
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0)
    Fail(error::kCannotOpen, "cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    Fail(error::kCannotOpen, "not a file: " + path.string());
  CheckByteCount(std::uint64_t(status.st_size));

  std::vector<std::uint8_t> bytes(std::size_t(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      Fail(error::kReadFailed, "reading " + path.string() + " failed: " + std::strerror(errno));
    if (got == 0) break;  // the file shrank while we read it
    done += std::size_t(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

DecodedPicture DecodeFile(const std::filesystem::path& path) { return DecodeFile(path, std::nullopt); }

DecodedPicture DecodeFile(const std::filesystem::path& path, std::optional<TargetSize> target) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return DecodeBytes(bytes, path, target);
}

DecodedPicture DecodeFile(const std::filesystem::path& path, std::optional<TargetSize> target,
                          std::vector<uint32_t>&& storage) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return DecodeBytes(bytes, path, target, &storage);
}

// A format that reads its header alone and whose signature is in the first bytes is asked with
// those only; anything else (another format, a header past them, an error) reads the whole file.
PictureInfo ReadPictureInfo(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> head = ReadHead(path, kHeadBytes);
  if (head.size() == kHeadBytes) {
    const FormatEntry* format = ChooseFormat(head, path.extension().string());
    if (format && format->info && format->sniff && format->sniff(head) == Sniff::Certain) {
      try {
        return InfoOfBytes(head, path);
      } catch (const forms::RuntimeError&) {
      }
    }
  }
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return InfoOfBytes(bytes, path);
}

gdi::HBITMAP LoadPicture(const std::filesystem::path& path, PictureInfo* info) {
  return LoadPicture(path, std::nullopt, info);
}

gdi::HBITMAP LoadPicture(const std::filesystem::path& path, std::optional<TargetSize> target, PictureInfo* info) {
  DecodedPicture decoded = DecodeFile(path, target);
  const int width = decoded.image.width, height = decoded.image.height;
  gdi::HBITMAP bitmap = gdi::CreateBitmapFromPixels(width, height, std::move(decoded.image.pixels));
  if (!bitmap) Fail(error::kNoMemory, "no bitmap handle left for " + path.string());
  if (info) *info = std::move(decoded.info);
  return bitmap;
}

bool DecodesOnAnyThread(const std::filesystem::path& path) {
  constexpr std::size_t kHead = 4096;  // the metafiles' sniffs look at their headers only
  std::vector<std::uint8_t> head(kHead);
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return true;
  const ssize_t got = ::read(file.get(), head.data(), head.size());
  head.resize(got > 0 ? std::size_t(got) : 0);
  const FormatEntry* format = ChooseFormat(head, path.extension().string());
  return !format || !format->drawsThroughGdi;
}

std::vector<std::string> SupportedExtensions() {
  std::vector<std::string> extensions;
  for (const FormatEntry& format : AllFormats())
    for (std::string_view ext : format.extensions)
      if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
        extensions.emplace_back(ext);
  return extensions;
}

}  // namespace picture
