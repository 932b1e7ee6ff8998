#pragma once
// A POSIX file descriptor with the few operations the library needs. Paths are UTF-8 and are
// handed to the system unchanged: never converted, never shortened.
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvex {

class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(other.Release()) {}
  File& operator=(File&& other) noexcept;
  ~File() { Close(); }

  static File OpenRead(const std::string& path);
  // Creates or truncates a file for writing (following the path as the caller gave it).
  static File Create(const std::string& path);

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  int Release();
  void Close();

  // -1 on error.
  int64_t Size() const;
  // Reads up to n bytes at pos (retrying short reads until the end of the file); -1 on error.
  int64_t ReadAt(int64_t pos, void* buf, size_t n) const;
  // Reads at the current position; -1 on error.
  int64_t Read(void* buf, size_t n);
  // Writes everything; returns the bytes written (less than n on error).
  size_t Write(const void* buf, size_t n);
  bool Seek(int64_t pos);
  int64_t Position() const;
  bool Truncate(int64_t length);

 private:
  int fd_ = -1;
};

// A whole file mapped read-only, for readers that look at many small pieces of it.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();
  // False when the file cannot be opened or mapped (an empty file maps as empty).
  bool Map(const std::string& path);
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  // As File::ReadAt: up to n bytes at pos, fewer at the end; -1 for a position out of range.
  int64_t ReadAt(int64_t pos, void* buf, size_t n) const;

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

// True when something (file, folder, link) of that name exists.
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);

}  // namespace korvex
