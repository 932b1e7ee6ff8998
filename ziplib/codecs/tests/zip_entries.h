#pragma once
// Just enough of a ZIP reader to find each entry's compressed data in an archive (test use only:
// the library has its own directory reader).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "codecs/decoders.h"
#include "codecs/io.h"
#include "decode_run.h"

namespace korvex::test {

struct ZipEntry {
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;  // from the local header
  uint32_t crc = 0, compressedSize = 0, uncompressedSize = 0;
  std::size_t dataOffset = 0;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

inline std::vector<ZipEntry> ReadEntries(const std::vector<uint8_t>& zip) {
  std::vector<ZipEntry> entries;
  if (zip.size() < 22) return entries;
  std::size_t end = zip.size() - 22;
  while (end > 0 && Le(zip, end, 4) != 0x06054B50) --end;
  if (Le(zip, end, 4) != 0x06054B50) return entries;
  std::size_t at = Le(zip, end + 16, 4);
  for (uint32_t n = Le(zip, end + 10, 2); n > 0; --n) {
    if (Le(zip, at, 4) != 0x02014B50) break;
    ZipEntry e;
    e.method = static_cast<uint16_t>(Le(zip, at + 10, 2));
    e.crc = Le(zip, at + 16, 4);
    e.compressedSize = Le(zip, at + 20, 4);
    e.uncompressedSize = Le(zip, at + 24, 4);
    std::size_t nameLength = Le(zip, at + 28, 2);
    std::size_t local = Le(zip, at + 42, 4);
    e.name.assign(zip.begin() + at + 46, zip.begin() + at + 46 + nameLength);
    e.flags = static_cast<uint16_t>(Le(zip, local + 6, 2));
    e.dataOffset = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
    entries.push_back(e);
    at += 46 + nameLength + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
  }
  return entries;
}

inline bool Decodable(uint16_t method) { return method == 0 || method == 1 || method == 6 || method == 8; }

inline Decoder DecoderFor(uint16_t method) {
  switch (method) {
    case 1: return Unshrink;
    case 6: return Explode;
    case 8: return Inflate;
    default: return nullptr;
  }
}

// Decodes one entry as the driver would: sizes from the local header (deferred when flag bit 3
// is set), the reader fed from the archive at the entry's data up to the archive's end.
inline DecodeRun DecodeEntry(const std::vector<uint8_t>& zip, const ZipEntry& e) {
  bool deferred = (e.flags & kFlagDataDescriptor) != 0;
  std::vector<uint8_t> data(zip.begin() + static_cast<std::ptrdiff_t>(e.dataOffset), zip.end());
  DecodeOptions options;
  options.compressedSize = deferred ? kDeferredSize : e.compressedSize;
  options.uncompressedSize = deferred ? kDeferredSize : e.uncompressedSize;
  options.flags = e.flags;
  options.following = {};
  options.readDescriptorCrc = deferred;
  return RunDecoder(DecoderFor(e.method), data, options);
}

// What `unzip -p ARCHIVE NAME` writes, run without a shell.
inline std::vector<uint8_t> UnzipPipe(const std::string& archive, const std::string& name) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execlp("unzip", "unzip", "-p", archive.c_str(), name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

}  // namespace korvex::test
