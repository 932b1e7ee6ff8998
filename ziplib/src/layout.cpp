#include "layout.h"

#include <algorithm>
#include <vector>

#include "bytes.h"
#include "central.h"
#include "directory.h"
#include "file.h"

namespace korvex {
std::optional<Overlap> FindOverlap(std::vector<LayoutSpan> spans) {
  std::sort(spans.begin(), spans.end(), [](const LayoutSpan& a, const LayoutSpan& b) {
    return a.start != b.start ? a.start < b.start : a.entry < b.entry;
  });
  for (size_t i = 1; i < spans.size(); ++i) {
    const LayoutSpan& before = spans[i - 1];
    const LayoutSpan& here = spans[i];
    if (here.start >= before.end) continue;
    if (here.entry == kDirectorySpan) return Overlap{before.entry, kDirectorySpan};
    return Overlap{here.entry, before.entry};
  }
  return std::nullopt;
}

LayoutFault CheckLayout(const std::string& zipName, int64_t offset, int64_t endPos) {
  LayoutFault fault;
  File archive = File::OpenRead(zipName);
  DirectoryPlace place;
  if (!archive.IsOpen() || LocateDirectory(archive, offset, endPos, place) != 0) return fault;
  // The local headers are read from a mapping of the archive where one can be made: a directory
  // of many entries costs no system call per entry.
  MappedFile mapped;
  bool useMap = mapped.Map(zipName);
  auto readAt = [&](int64_t pos, void* buf, size_t n) { return useMap ? mapped.ReadAt(pos, buf, n) : archive.ReadAt(pos, buf, n); };
  std::vector<LayoutSpan> spans;
  std::vector<std::string> names;
  spans.push_back({static_cast<uint64_t>(place.start), static_cast<uint64_t>(place.endRecord) + 22, kDirectorySpan});
  ZipEntryRec rec{};
  for (int16_t r = FirstInZip(zipName, offset, endPos, rec); r == 0; r = NextInZip(rec)) {
    const CentralEntry* e = CurrentCentralEntry(rec);
    if (e == nullptr) break;
    uint64_t header = e->headerOffset + static_cast<uint64_t>(offset);
    uint8_t local[kLocalHeaderSize];
    // An entry whose local header cannot be read fails on its own when it is extracted.
    if (readAt(static_cast<int64_t>(header), local, sizeof local) != kLocalHeaderSize || !IsLocalHeader(local)) continue;
    uint64_t end = header + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28) + e->compressedSize;
    spans.push_back({header, end, names.size()});
    names.push_back(e->name);
  }
  CloseZip(rec);
  std::optional<Overlap> overlap = FindOverlap(std::move(spans));
  if (!overlap) return fault;
  fault.found = true;
  fault.name = names[overlap->entry];
  fault.other = overlap->other != kDirectorySpan ? names[overlap->other] : std::string();
  return fault;
}

}  // namespace korvex
