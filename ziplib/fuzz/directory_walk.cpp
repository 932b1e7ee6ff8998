// Fuzzes the directory walk and the extraction of what it finds. The first byte chooses the
// layout: bit 0 puts the input behind 64000 bytes of padding and walks it as an embedded archive,
// which also makes the directory long enough for the streaming window.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "korvex.h"

namespace {

const std::string& ScratchFolder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/korvex-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

void WalkAndExtract(const std::string& name, int32_t offset, int32_t endPos, bool extract) {
  ZipEntryRec rec{};
  int entries = 0;
  std::string out = ScratchFolder() + "/out.bin";
  for (int16_t r = GETFIRSTINZIP(name.c_str(), offset, endPos, &rec); r == 0 && entries < 64; r = GETNEXTINZIP(&rec)) {
    ++entries;
    if (extract && entries <= 4 && rec.CompressedSize >= 0 && rec.CompressedSize < (1 << 20)) {
      uint32_t header = static_cast<uint32_t>(rec.HeaderOffset) + static_cast<uint32_t>(offset);
      UNZIPFILE(name.c_str(), out.c_str(), static_cast<int32_t>(header), 0, 0);
      unlink(out.c_str());
    }
  }
  CLOSEZIPFILE(&rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool embedded = (data[0] & 1) != 0;
  int fd = memfd_create("korvex-fuzz", 0);
  if (fd < 0) return 0;
  size_t pad = embedded ? 64000 : 0;
  if (pad != 0 && ftruncate(fd, static_cast<off_t>(pad)) == 0) lseek(fd, 0, SEEK_END);
  if (write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    close(fd);
    return 0;
  }
  // The "." component satisfies the archive-name rule of ISZIP.
  std::string name = "/proc/self/fd/./" + std::to_string(fd);
  int32_t total = static_cast<int32_t>(pad + size - 1);
  WalkAndExtract(name, static_cast<int32_t>(pad), embedded ? total : 0, true);
  GETZIPINFO(name.c_str(), static_cast<int32_t>(pad), embedded ? total : 0, nullptr);
  if (!embedded) GETZIPARCHIVESIZE(name.c_str());
  close(fd);
  return 0;
}
