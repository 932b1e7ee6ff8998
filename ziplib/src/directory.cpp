#include "directory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bytes.h"
#include "central.h"
#include "cursors.h"
#include "file.h"

namespace korvex {
namespace {

constexpr int64_t kSearchWindow = 4096;
constexpr int64_t kEndRecordSize = 22;
constexpr int64_t kZip64LocatorSize = 20;
constexpr int64_t kZip64EndSize = 56;
constexpr size_t kMaxRecordName = 200;

// Finds the end-of-directory signature nearest the end of [0, searchSize), searching backwards
// in 4096-byte windows that overlap by 22 bytes. -1 when absent, -2 on a read failure.
int64_t FindEndRecord(const File& archive, int64_t searchSize) {
  int64_t length = std::min(searchSize, kSearchWindow);
  int64_t start = searchSize - length;
  std::vector<uint8_t> window(static_cast<size_t>(length) + 1);
  for (;;) {
    if (archive.ReadAt(start, window.data(), static_cast<size_t>(length)) != length) return -2;
    for (int64_t pos = length - kEndRecordSize; pos >= 0; --pos) {
      if (IsEndRecord(&window[static_cast<size_t>(pos)])) return start + pos;
    }
    if (start == 0) return -1;
    start = std::max<int64_t>(0, start - (length - kEndRecordSize));
  }
}

bool Refill(ZipEntryRec& rec, DirectoryCursor& c) {
  size_t pos = rec.BufferPos;
  size_t tail = c.size - pos;
  std::memmove(c.block.data(), c.block.data() + pos, tail);
  std::memset(c.block.data() + tail, 0, pos);
  int64_t got = c.archive.ReadAt(c.nextRead, c.block.data() + tail, pos);
  if (got < 0) return false;
  c.nextRead += got;
  rec.BufferPos = 0;
  return true;
}

uint32_t EntryLength(const uint8_t* p) { return CentralEntryLength(p); }

// The record's name: the stored name cut to 200 characters. A NUL inside it, which a C string
// cannot carry, is shown as the two characters \0; no stored '\' survives in a record, so the
// escape cannot be mistaken for a name of that spelling.
void FillName(ZipEntryRec& rec, const std::string& name) {
  std::string shown;
  for (char ch : name) {
    if (ch == '\0') shown += "\\0";
    else shown += ch;
  }
  size_t kept = std::min(shown.size(), kMaxRecordName);
  std::memcpy(rec.FileName, shown.data(), kept);
  rec.FileName[kept] = '\0';
}

int32_t Clamp32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFF))); }

void FillRecord(ZipEntryRec& rec, DirectoryCursor& c, const uint8_t* p) {
  c.current = ReadCentralEntry(p);
  c.current.headerOffset = static_cast<uint64_t>(static_cast<int64_t>(c.current.headerOffset) + c.delta);
  const CentralEntry& e = c.current;
  rec.Method = e.method;
  rec.FileDateTime = e.dosDateTime;
  rec.CompressedSize = Clamp32(e.compressedSize);
  rec.Size = Clamp32(e.size);
  rec.Attributes = e.host == 0 ? p[38] : 0;
  rec.HeaderOffset = Clamp32(e.headerOffset);
  FillName(rec, e.name);
}

int16_t ReadEntry(ZipEntryRec& rec, DirectoryCursor& c) {
  rec.BufferSize = c.size;
  if (rec.BufferPos > c.size) return KORVEX_E_NO_MORE;
  if (c.streaming) {
    uint32_t pos = rec.BufferPos;
    bool refill = pos + kCentralHeaderSize > c.size ||
                  pos + EntryLength(c.block.data() + pos) > c.size;
    if (refill && !Refill(rec, c)) return KORVEX_E_NO_MORE;
  }
  uint32_t pos = rec.BufferPos;
  uint32_t remain = c.size - pos;
  const uint8_t* p = c.block.data() + pos;
  if (remain >= 4 && IsEndRecord(p)) return KORVEX_E_NO_MORE;
  if (remain < kCentralHeaderSize || EntryLength(p) > remain || !IsCentralHeader(p)) {
    return KORVEX_E_NO_MORE;
  }
  FillRecord(rec, c, p);
  uint16_t advance = static_cast<uint16_t>(EntryLength(p));
  if (advance == 0) return KORVEX_E_BAD_DATA;
  rec.BufferPos = static_cast<uint16_t>(pos + advance);
  return KORVEX_OK;
}

void CloseRecord(ZipEntryRec& rec) {
  ReleaseCursor(rec.Buffer);
  rec.Buffer = 0;
}

bool SignatureAt(const File& archive, int64_t pos, uint8_t a, uint8_t b) {
  uint8_t sig[4];
  return pos >= 0 && archive.ReadAt(pos, sig, 4) == 4 && IsSignature(sig, a, b);
}

uint64_t Get64(const uint8_t* p) { return Get32(p) | (uint64_t{Get32(p + 4)} << 32); }

int16_t LoadDirectory(File archive, const DirectoryPlace& place, ZipEntryRec& rec) {
  auto cursor = std::make_unique<DirectoryCursor>();
  cursor->delta = place.delta;
  cursor->streaming = place.length >= kStreamingBufferSize;
  cursor->size = cursor->streaming ? kStreamingBufferSize : static_cast<uint16_t>(place.length);
  cursor->block.assign(size_t{cursor->size} + 1, 0);
  int64_t got = archive.ReadAt(place.start, cursor->block.data(), cursor->size);
  if (got < 0) return KORVEX_E_READ;
  if (cursor->streaming) {
    cursor->nextRead = place.start + got;
    cursor->archive = std::move(archive);
  }
  rec.BufferSize = cursor->size;
  rec.BufferPos = 0;
  DirectoryCursor* c = cursor.get();
  rec.Buffer = RegisterCursor(std::move(cursor));
  if (ReadEntry(rec, *c) != KORVEX_OK) {
    CloseRecord(rec);
    return KORVEX_E_FIRST_ENTRY;
  }
  return KORVEX_OK;
}

}  // namespace

namespace {

// The naming rules an archive name must pass before its bytes are looked at: not a lowercase
// ".exe" at offset 0, a dot somewhere, not a folder.
bool NameMayBeArchive(const std::string& name, int64_t offset) {
  if (offset == 0 && name.find(".exe") != std::string::npos) return false;
  if (name.find('.') == std::string::npos) return false;
  std::string folder = name;
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return !IsFolder(folder);
}

}  // namespace

bool IsZip(const std::string& name, int64_t offset) {
  if (!NameMayBeArchive(name, offset)) return false;
  File file = File::OpenRead(name);
  if (!file.IsOpen()) return false;
  uint8_t sig[4];
  return file.ReadAt(offset, sig, 4) == 4 && IsLocalHeader(sig);
}

bool IsPrefixedZip(const std::string& name, int64_t offset, int64_t endPos) {
  if (!NameMayBeArchive(name, offset)) return false;
  File file = File::OpenRead(name);
  if (!file.IsOpen()) return false;
  // An end record lies within the last 64 KB (its comment is at most 65535 bytes); a file
  // without one there is no archive of this kind, and is not searched through.
  int64_t size = endPos > 0 ? endPos : file.Size();
  int64_t tail = std::min<int64_t>(size, 65535 + kEndRecordSize);
  if (tail < kEndRecordSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  if (file.ReadAt(size - tail, bytes.data(), bytes.size()) != tail) return false;
  bool found = false;
  for (int64_t pos = tail - kEndRecordSize; pos >= 0 && !found; --pos) found = IsEndRecord(&bytes[static_cast<size_t>(pos)]);
  DirectoryPlace place;
  return found && LocateDirectory(file, offset, endPos, place) == KORVEX_OK && place.delta > 0;
}

int16_t LocateDirectory(const File& archive, int64_t offset, int64_t endPos, DirectoryPlace& place) {
  int64_t size = archive.Size();
  if (size <= 0) return KORVEX_E_READ;
  int64_t searchSize = endPos > 0 ? endPos : size;
  int64_t endRecord = FindEndRecord(archive, searchSize);
  if (endRecord < 0) return KORVEX_E_READ;
  if (endRecord < static_cast<int64_t>(kCentralHeaderSize)) return KORVEX_E_BAD_DATA;
  uint8_t end[kEndRecordSize];
  if (archive.ReadAt(endRecord, end, sizeof end) < 20) return KORVEX_E_READ;
  place.endRecord = endRecord;
  place.entries = Get16(end + 10);
  place.directorySize = Get32(end + 12);
  uint64_t stored = Get32(end + 16);
  int64_t base = endPos > 0 ? offset : 0;
  int64_t directoryEnd = endRecord;

  // ZIP64: the locator just before the end record names the ZIP64 end record, which holds the
  // real count, size and offset wherever the classic record holds placeholders.
  uint8_t locator[kZip64LocatorSize];
  if (endRecord >= kZip64LocatorSize &&
      archive.ReadAt(endRecord - kZip64LocatorSize, locator, sizeof locator) == kZip64LocatorSize &&
      IsSignature(locator, 6, 7)) {
    int64_t zip64End = static_cast<int64_t>(Get64(locator + 8)) + base;
    if (!SignatureAt(archive, zip64End, 6, 6)) zip64End = endRecord - kZip64LocatorSize - kZip64EndSize;
    uint8_t record[kZip64EndSize];
    if (zip64End >= 0 && archive.ReadAt(zip64End, record, sizeof record) == kZip64EndSize &&
        IsSignature(record, 6, 6)) {
      if (place.entries == 0xFFFF) place.entries = Get64(record + 32);
      if (place.directorySize == 0xFFFFFFFF) place.directorySize = Get64(record + 40);
      if (stored == 0xFFFFFFFF) stored = Get64(record + 48);
      place.zip64 = true;
      directoryEnd = zip64End;
    }
  }

  // Bytes in front of the archive (a program, another archive's leftovers) shift every stored
  // offset; when the directory is not where it says but ends where the end records begin, the
  // difference is the correction for the directory and for every local header. A caller that
  // names the archive's start (Offset) is taken at its word.
  int64_t start = static_cast<int64_t>(std::min<uint64_t>(stored, INT64_MAX / 2)) + base;
  place.delta = 0;
  int64_t behind = directoryEnd - static_cast<int64_t>(std::min<uint64_t>(place.directorySize, INT64_MAX / 2));
  if (offset == 0 && !SignatureAt(archive, start, 1, 2) && behind > start && SignatureAt(archive, behind, 1, 2)) {
    place.delta = behind - start;
    start = behind;
  }
  place.start = start;
  place.length = endRecord - start + 4;
  // A directory said to start after its own end record is damaged; nothing is allocated.
  if (place.length < 4) return KORVEX_E_BAD_DATA;
  return KORVEX_OK;
}

int16_t FirstInZip(const std::string& name, int64_t offset, int64_t endPos, ZipEntryRec& rec) {
  rec.Buffer = 0;
  File archive = File::OpenRead(name);
  if (!archive.IsOpen() || IsFolder(name)) return KORVEX_E_READ;
  DirectoryPlace place;
  int16_t located = LocateDirectory(archive, offset, endPos, place);
  if (located != KORVEX_OK) return located;
  return LoadDirectory(std::move(archive), place, rec);
}

int16_t NextInZip(ZipEntryRec& rec) {
  DirectoryCursor* c = FindCursor(rec.Buffer);
  if (c == nullptr) {
    rec.Buffer = 0;
    return KORVEX_E_NO_MORE;
  }
  int16_t result = ReadEntry(rec, *c);
  if (result != KORVEX_OK) CloseRecord(rec);
  return result;
}

int16_t CloseZip(ZipEntryRec& rec) {
  if (rec.Buffer != 0) CloseRecord(rec);
  return KORVEX_OK;
}

std::string FullEntryName(const ZipEntryRec& rec) {
  DirectoryCursor* c = FindCursor(rec.Buffer);
  return c == nullptr ? std::string() : c->current.name;
}

const CentralEntry* CurrentCentralEntry(const ZipEntryRec& rec) {
  DirectoryCursor* c = FindCursor(rec.Buffer);
  return c == nullptr ? nullptr : &c->current;
}

int32_t ZipInfo(const std::string& name, int64_t offset, int64_t endPos, ZipReportFunc callback) {
  if (name.empty() || (!IsZip(name, offset) && !IsPrefixedZip(name, offset, endPos))) return KORVEX_E_CRC;
  int32_t count = 0;
  ZipEntryRec rec{};
  for (int16_t r = FirstInZip(name, offset, endPos, rec); r == KORVEX_OK; r = NextInZip(rec)) {
    ++count;
    if (callback != nullptr) callback(rec.FileName, &rec, 0, 0);
  }
  CloseZip(rec);
  return count;
}

int32_t ArchiveSize(const std::string& name) {
  if (name.empty()) return 0;
  if (!IsZip(name, 0) && !IsPrefixedZip(name, 0, 0)) {
    // A folder opens on this platform but has no size of its own to report.
    File file = IsFolder(name) ? File() : File::OpenRead(name);
    int64_t size = file.IsOpen() ? file.Size() : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX));
  }
  uint32_t sum = 0;
  ZipEntryRec rec{};
  for (int16_t r = FirstInZip(name, 0, 0, rec); r == KORVEX_OK; r = NextInZip(rec)) {
    sum += static_cast<uint32_t>(rec.Size);
  }
  CloseZip(rec);
  return static_cast<int32_t>(sum);
}

}  // namespace korvex
