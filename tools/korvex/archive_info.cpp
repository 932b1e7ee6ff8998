#include "archive_info.h"

#include <algorithm>

#include "bytes.h"
#include "central.h"
#include "directory.h"
#include "layout.h"

namespace korvex_host {
namespace {

std::time_t DosTime(uint32_t dt) {
  unsigned date = dt >> 16, time = dt & 0xFFFF;
  std::tm tm{};
  tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(date & 0x1F);
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((time & 0x1F) * 2);
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The local header must describe the same entry: same name (either separator), same method.
bool LocalHeaderDiffers(const korvex::File& archive, uint64_t position, const korvex::CentralEntry& e) {
  uint8_t local[korvex::kLocalHeaderSize];
  if (archive.ReadAt(static_cast<int64_t>(position), local, sizeof local) != korvex::kLocalHeaderSize ||
      !korvex::IsLocalHeader(local))
    return false;  // extraction reports a missing local header itself
  uint16_t n = korvex::Get16(local + 26);
  std::string name(n, '\0');
  if (n != e.name.size() || archive.ReadAt(static_cast<int64_t>(position) + korvex::kLocalHeaderSize, name.data(), n) != n)
    return true;
  std::replace(name.begin(), name.end(), '\\', '/');
  return name != e.name || korvex::Get16(local + 8) != e.method;
}

}  // namespace

std::string Escaped(const std::string& name) { return korvex::EscapedName(name); }

ArchiveInfo Inspect(const std::string& path, int32_t offset, int32_t endPos) {
  ArchiveInfo info;
  korvex::File archive = korvex::File::OpenRead(path);
  korvex::DirectoryPlace place;
  if (archive.IsOpen() && korvex::LocateDirectory(archive, offset, endPos, place) == 0) {
    info.declaredEntries = place.entries;
    info.prefixBytes = place.delta;
  }
  ZipEntryRec rec{};
  int16_t r = korvex::FirstInZip(path, offset, endPos, rec);
  info.result = r;
  for (; r == 0; r = korvex::NextInZip(rec)) {
    const korvex::CentralEntry* e = korvex::CurrentCentralEntry(rec);
    if (e == nullptr) break;
    EntryInfo entry;
    entry.name = e->name;
    entry.shownName = korvex::EscapedName(e->name);
    entry.localMismatch = LocalHeaderDiffers(archive, e->headerOffset + static_cast<uint64_t>(offset), *e);
    entry.nameHasNul = e->HasNul();
    entry.size = e->size;
    entry.compressedSize = e->compressedSize;
    entry.method = e->method;
    entry.when = e->mtime ? static_cast<std::time_t>(*e->mtime) : DosTime(e->dosDateTime);
    entry.symlink = e->IsSymlink();
    entry.headerOffset = static_cast<uint32_t>(rec.HeaderOffset);
    info.entries.push_back(entry);
  }
  korvex::CloseZip(rec);
  if (info.result == 0) {
    korvex::LayoutFault fault = korvex::CheckLayout(path, offset, endPos);
    info.overlap = fault.found;
    info.overlapName = korvex::EscapedName(fault.name);
    info.overlapOther = fault.other.empty() ? "the central directory" : korvex::EscapedName(fault.other);
  }
  return info;
}

std::map<uint32_t, const EntryInfo*> ByHeaderOffset(const ArchiveInfo& info) {
  std::map<uint32_t, const EntryInfo*> map;
  for (const EntryInfo& e : info.entries) map.emplace(e.headerOffset, &e);
  return map;
}

}  // namespace korvex_host
