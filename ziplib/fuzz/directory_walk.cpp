// Fuzzes the directory walk and the extraction of what it finds, entry by entry and below a
// target folder. The first byte chooses the layout: bit 0 puts the input behind 64000 bytes of
// padding and walks it as an embedded archive, which also makes the directory long enough for the
// streaming window.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "korvex.h"
#include "scratch_folder.h"

namespace {

const std::string& Scratch() {
  static ::ScratchFolder folder("korvex-fuzz");
  return folder.path;
}

// Whether every entry is small enough to extract whole (sizes are enforced, so this bounds the
// output of FILEUNZIP too).
bool SmallEntries(const std::string& name, int32_t offset, int32_t endPos) {
  ZipEntryRec rec{};
  int entries = 0;
  bool small = true;
  for (int16_t r = GETFIRSTINZIP(name.c_str(), offset, endPos, &rec); r == 0 && small; r = GETNEXTINZIP(&rec)) {
    small = ++entries <= 64 && static_cast<uint32_t>(rec.Size) < (1u << 20) && static_cast<uint32_t>(rec.CompressedSize) < (1u << 20);
  }
  CLOSEZIPFILE(&rec);
  return small;
}

// The whole archive below a target folder: the layout check, the names, folders and renames.
void UnzipBelowTarget(const std::string& name, int32_t offset, int32_t endPos) {
  if (!SmallEntries(name, offset, endPos)) return;
  std::string target = Scratch() + "/target";
  FILEUNZIP(offset, endPos, "*.*", name.c_str(), target.c_str(), nullptr, nullptr);
  std::error_code ec;
  std::filesystem::remove_all(target, ec);
}

void WalkAndExtract(const std::string& name, int32_t offset, int32_t endPos, bool extract) {
  ZipEntryRec rec{};
  int entries = 0;
  std::string out = Scratch() + "/out.bin";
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
  if (size < 1 || Scratch().empty()) return 0;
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
  UnzipBelowTarget(name, static_cast<int32_t>(pad), embedded ? total : 0);
  GETZIPINFO(name.c_str(), static_cast<int32_t>(pad), embedded ? total : 0, nullptr);
  if (!embedded) GETZIPARCHIVESIZE(name.c_str());
  close(fd);
  return 0;
}
