/*
 * Describes an archive that may lie inside a larger file, between a start offset and an end
 * position. Inspect finds the central directory, steps through its entries, compares each with its
 * local header through a memory map, and collects the byte range each one takes up. Those ranges
 * are then searched for overlaps. An overlap is only recorded in the result; what follows from it
 * is up to the caller.
 */
#include "archive_info.h"

#include <algorithm>

#include "bytes.h"
#include "file.h"
#include "central.h"
#include "directory.h"
#include "layout.h"

namespace korvex_host {
namespace {

// The date is in the high 16 bits and the time in the low 16. Years count from 1980 while tm_year
// counts from 1900, so a year field of 45 becomes 125, meaning 2025. Seconds are stored halved: 29
// means 58.
std::time_t DosTime(uint32_t dt) {
  unsigned date = dt >> 16, time = dt & 0xFFFF;
  std::tm tm{};
  tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(date & 0x1F);
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((time & 0x1F) * 2);
  // The stamp is local time without a daylight-saving mark, so mktime is left to work that out.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// The local header must describe the same entry: the same method, and the same name (either
// separator); a name spelt otherwise is told about, and the directory's name is used.
// Returns the length of the local header (0 when there is none to read).
uint64_t CompareLocalHeader(const korvex::MappedFile& archive, uint64_t position, const korvex::CentralEntry& e,
                            EntryInfo& entry) {
  uint8_t local[korvex::kLocalHeaderSize];
  if (archive.ReadAt(static_cast<int64_t>(position), local, sizeof local) != korvex::kLocalHeaderSize ||
      !korvex::IsLocalHeader(local))
    return 0;  // extraction reports a missing local header itself
  entry.localMethodDiffers = korvex::Get16(local + 8) != e.method;
  uint16_t n = korvex::Get16(local + 26);
  // The fixed part is followed by the name and the extra field, whose lengths are at offsets 26
  // and 28. A name of 8 bytes and an extra field of 20 give 30 + 8 + 20 = 58.
  uint64_t length = korvex::kLocalHeaderSize + n + korvex::Get16(local + 28);
  std::string name(n, '\0');
  if (archive.ReadAt(static_cast<int64_t>(position) + korvex::kLocalHeaderSize, name.data(), n) != n) return length;
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name != e.name) entry.localName = korvex::EscapedName(name);
  return length;
}

}  // namespace

std::string Escaped(const std::string& name) { return korvex::EscapedName(name); }

// A stored modification time wins over the DOS stamp, which has two-second steps and no time zone.
std::time_t EntryInfo::When() const { return mtime ? static_cast<std::time_t>(*mtime) : DosTime(dosDateTime); }

ArchiveInfo Inspect(const std::string& path, int32_t offset, int32_t endPos) {
  ArchiveInfo info;
  korvex::File file = korvex::File::OpenRead(path);
  info.map = std::make_shared<korvex::MappedFile>();
  // A null map from here on means that local headers are not compared and that CheckLayout does
  // the overlap search.
  if (!info.map->Map(path)) info.map.reset();
  korvex::DirectoryPlace place;
  std::vector<korvex::LayoutSpan> spans;
  if (file.IsOpen() && korvex::LocateDirectory(file, offset, endPos, place) == 0) {
    info.declaredEntries = place.entries;
    info.zip64 = place.zip64;
    info.prefixBytes = place.delta;
    // The directory's range runs through its end record, 22 bytes without the comment, so entry
    // data reaching into it counts as an overlap.
    spans.push_back({static_cast<uint64_t>(place.start), static_cast<uint64_t>(place.endRecord) + 22, korvex::kDirectorySpan});
    // The count is the archive's own claim, so the memory reserved is capped at 1,048,576 entries;
    // the vector still grows beyond that if needed.
    info.entries.reserve(static_cast<size_t>(std::min<uint64_t>(place.entries, 1 << 20)));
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
    entry.nameHasNul = e->HasNul();
    entry.size = e->size;
    entry.compressedSize = e->compressedSize;
    entry.method = e->method;
    entry.dosDateTime = e->dosDateTime;
    entry.mtime = e->mtime;
    entry.symlink = e->IsSymlink();
    entry.headerOffset = static_cast<uint32_t>(rec.HeaderOffset);
    // The offset turns a position within the archive into one within the file: 100 in an archive
    // starting at 50000 becomes 50100.
    uint64_t position = e->headerOffset + static_cast<uint64_t>(offset);
    uint64_t local = info.map ? CompareLocalHeader(*info.map, position, *e, entry) : 0;
    // Must come before the push_back below, because the current size is the index this entry is
    // about to get. A length of 0 means no local header was read, so there is no range to add.
    if (local > 0) spans.push_back({position, position + local + e->compressedSize, info.entries.size()});
    info.entries.push_back(std::move(entry));
  }
  korvex::CloseZip(rec);
  if (info.result == 0 && info.map) {
    std::optional<korvex::Overlap> overlap = korvex::FindOverlap(std::move(spans));
    info.overlap = overlap.has_value();
    if (overlap) {
      info.overlapName = info.entries[overlap->entry].shownName;
      info.overlapOther = overlap->other == korvex::kDirectorySpan ? "the central directory" : info.entries[overlap->other].shownName;
    }
  } else if (info.result == 0) {
    korvex::LayoutFault fault = korvex::CheckLayout(path, offset, endPos);
    info.overlap = fault.found;
    info.overlapName = korvex::EscapedName(fault.name);
    info.overlapOther = fault.other.empty() ? "the central directory" : korvex::EscapedName(fault.other);
  }
  return info;
}

// The pointers lead into info.entries, so the map is valid only while info lives and its entries
// are not moved. When two entries share an offset, emplace keeps the first.
std::map<uint32_t, const EntryInfo*> ByHeaderOffset(const ArchiveInfo& info) {
  std::map<uint32_t, const EntryInfo*> map;
  for (const EntryInfo& e : info.entries) map.emplace(e.headerOffset, &e);
  return map;
}

}  // namespace korvex_host
