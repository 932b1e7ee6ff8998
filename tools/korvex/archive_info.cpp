#include "archive_info.h"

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

}  // namespace

std::string Escaped(const std::string& name) { return korvex::EscapedName(name); }

ArchiveInfo Inspect(const std::string& path, int32_t offset, int32_t endPos) {
  ArchiveInfo info;
  ZipEntryRec rec{};
  int16_t r = korvex::FirstInZip(path, offset, endPos, rec);
  info.result = r;
  for (; r == 0; r = korvex::NextInZip(rec)) {
    const korvex::CentralEntry* e = korvex::CurrentCentralEntry(rec);
    if (e == nullptr) break;
    EntryInfo entry;
    entry.shownName = korvex::EscapedName(e->name);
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
