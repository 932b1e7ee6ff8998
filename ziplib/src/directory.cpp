#include "directory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bytes.h"
#include "cursors.h"
#include "file.h"

namespace korvex {
namespace {

constexpr int64_t kSearchWindow = 4096;
constexpr int64_t kEndRecordSize = 22;
constexpr uint32_t kCentralHeaderSize = 46;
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

std::string StoredName(const uint8_t* p, size_t n) {
  std::string name(reinterpret_cast<const char*>(p), n);
  // Both separators name folders, as they did where archives came from; the record shows '/'.
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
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

uint32_t EntryLength(const uint8_t* p) {
  return kCentralHeaderSize + Get16(p + 28) + Get16(p + 30) + Get16(p + 32);
}

void FillRecord(ZipEntryRec& rec, DirectoryCursor& c, const uint8_t* p) {
  rec.Method = Get16(p + 10);
  rec.FileDateTime = Get32(p + 12);
  rec.CompressedSize = static_cast<int32_t>(Get32(p + 20));
  rec.Size = static_cast<int32_t>(Get32(p + 24));
  rec.Attributes = p[5] == 0 ? p[38] : 0;
  rec.HeaderOffset = static_cast<int32_t>(Get32(p + 42));
  c.fullName = StoredName(p + kCentralHeaderSize, Get16(p + 28));
  size_t kept = std::min(c.fullName.size(), kMaxRecordName);
  std::memcpy(rec.FileName, c.fullName.data(), kept);
  rec.FileName[kept] = '\0';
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

int16_t LoadDirectory(File archive, int64_t endRecord, int64_t offset, int64_t endPos,
                      ZipEntryRec& rec) {
  uint8_t field[4];
  if (archive.ReadAt(endRecord + 16, field, 4) != 4) return KORVEX_E_READ;
  int64_t dirOffset = Get32(field);
  int64_t length = endRecord - dirOffset + 4;
  // A directory said to start after its own end record is damaged; nothing is allocated.
  if (length < 4) return KORVEX_E_BAD_DATA;
  int64_t readPos = endPos > 0 ? dirOffset + offset : dirOffset;

  auto cursor = std::make_unique<DirectoryCursor>();
  cursor->streaming = length >= kStreamingBufferSize;
  cursor->size = cursor->streaming ? kStreamingBufferSize : static_cast<uint16_t>(length);
  cursor->block.assign(size_t{cursor->size} + 1, 0);
  int64_t got = archive.ReadAt(readPos, cursor->block.data(), cursor->size);
  if (got < 0) return KORVEX_E_READ;
  if (cursor->streaming) {
    cursor->nextRead = readPos + got;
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

bool IsZip(const std::string& name, int64_t offset) {
  if (offset == 0 && name.find(".exe") != std::string::npos) return false;
  if (name.find('.') == std::string::npos) return false;
  std::string folder = name;
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (IsFolder(folder)) return false;
  File file = File::OpenRead(name);
  if (!file.IsOpen()) return false;
  uint8_t sig[4];
  return file.ReadAt(offset, sig, 4) == 4 && IsLocalHeader(sig);
}

int16_t FirstInZip(const std::string& name, int64_t offset, int64_t endPos, ZipEntryRec& rec) {
  rec.Buffer = 0;
  File archive = File::OpenRead(name);
  if (!archive.IsOpen() || IsFolder(name)) return KORVEX_E_READ;
  int64_t size = archive.Size();
  if (size <= 0) return KORVEX_E_READ;
  int64_t searchSize = endPos > 0 ? endPos : size;
  int64_t endRecord = FindEndRecord(archive, searchSize);
  if (endRecord < 0) return KORVEX_E_READ;
  if (endRecord < static_cast<int64_t>(kCentralHeaderSize)) return KORVEX_E_BAD_DATA;
  return LoadDirectory(std::move(archive), endRecord, offset, endPos, rec);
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
  return c == nullptr ? std::string() : c->fullName;
}

int32_t ZipInfo(const std::string& name, int64_t offset, int64_t endPos, ZipReportFunc callback) {
  if (name.empty() || !IsZip(name, offset)) return KORVEX_E_CRC;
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
  if (!IsZip(name, 0)) {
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
