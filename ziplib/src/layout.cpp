#include "layout.h"

#include <algorithm>
#include <vector>

#include "bytes.h"
#include "central.h"
#include "directory.h"
#include "file.h"

namespace korvex {
namespace {

struct Span {
  uint64_t start, end;
  size_t entry;  // index into the names; SIZE_MAX for the central directory
};

}  // namespace

LayoutFault CheckLayout(const std::string& zipName, int64_t offset, int64_t endPos) {
  LayoutFault fault;
  File archive = File::OpenRead(zipName);
  DirectoryPlace place;
  if (!archive.IsOpen() || LocateDirectory(archive, offset, endPos, place) != 0) return fault;
  std::vector<Span> spans;
  std::vector<std::string> names;
  spans.push_back({static_cast<uint64_t>(place.start), static_cast<uint64_t>(place.endRecord) + 22, SIZE_MAX});
  ZipEntryRec rec{};
  for (int16_t r = FirstInZip(zipName, offset, endPos, rec); r == 0; r = NextInZip(rec)) {
    const CentralEntry* e = CurrentCentralEntry(rec);
    if (e == nullptr) break;
    uint64_t header = e->headerOffset + static_cast<uint64_t>(offset);
    uint8_t local[kLocalHeaderSize];
    // An entry whose local header cannot be read fails on its own when it is extracted.
    if (archive.ReadAt(static_cast<int64_t>(header), local, sizeof local) != kLocalHeaderSize || !IsLocalHeader(local)) continue;
    uint64_t end = header + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28) + e->compressedSize;
    spans.push_back({header, end, names.size()});
    names.push_back(e->name);
  }
  CloseZip(rec);
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.entry < b.entry;
  });
  for (size_t i = 1; i < spans.size(); ++i) {
    const Span& before = spans[i - 1];
    const Span& here = spans[i];
    if (here.start >= before.end) continue;
    const Span& entry = here.entry != SIZE_MAX ? here : before;
    const Span& other = here.entry != SIZE_MAX ? before : here;
    fault.found = true;
    fault.name = names[entry.entry];
    fault.other = other.entry != SIZE_MAX ? names[other.entry] : std::string();
    return fault;
  }
  return fault;
}

}  // namespace korvex
