/*
 * Turns the raw bytes of a central directory header into a CentralEntry, and makes entry names
 * printable. ReadCentralEntry copies the fixed fields first, then walks the extra field twice
 * through ForEachField: once to replace 32-bit placeholders with their 64-bit values, once to look
 * for a modification time. The header's own length fields are taken as they stand, so the caller
 * must first check that the buffer holds the full CentralEntryLength.
 */
#include "central.h"

#include <algorithm>
#include <cstdio>

#include "bytes.h"

namespace korvex {
namespace {

constexpr uint16_t kZip64Tag = 0x0001;
constexpr uint16_t kTimestampTag = 0x5455;
constexpr uint16_t kUnixTag = 0x5855;
constexpr uint32_t kPlaceholder32 = 0xFFFFFFFF;

// Calls visit(tag, data, size) for each well-formed field; stops at the first that overruns.
template <typename Visit>
void ForEachField(const uint8_t* extra, size_t length, Visit visit) {
  size_t pos = 0;
  while (pos + 4 <= length) {
    uint16_t tag = Get16(extra + pos);
    uint16_t size = Get16(extra + pos + 2);
    // A field that claims more than is left ends the walk, so visit gets only ranges inside the
    // extra field: with length 10, a field at 0 may hold at most 6 bytes.
    if (pos + 4 + size > length) return;
    visit(tag, extra + pos + 4, size);
    pos += 4 + size;
  }
}

uint64_t Get64(const uint8_t* p) { return Get32(p) | (uint64_t{Get32(p + 4)} << 32); }

// Length of the UTF-8 sequence at p (1 to 4), or 0 when it is not one.
size_t Utf8Length(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  // 0xC0 and 0xC1 could only start overlong spellings of ASCII, so they are refused along with
  // sequences cut off by the end.
  if (n == 0 || n > left || (n == 2 && c < 0xC2)) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  // C1 controls (U+0080 to U+009F) act on terminals as well.
  if (n == 2 && c == 0xC2 && p[1] < 0xA0) return 0;
  return n;
}

}  // namespace

uint32_t CentralEntryLength(const uint8_t* p) {
  // This reads up to byte 33, so the fixed part of the header must be in the buffer before the
  // call.
  return kCentralHeaderSize + Get16(p + 28) + Get16(p + 30) + Get16(p + 32);
}

std::optional<int64_t> ExtraModificationTime(const uint8_t* extra, size_t length) {
  std::optional<int64_t> timestamp, unix;
  ForEachField(extra, length, [&](uint16_t tag, const uint8_t* d, uint16_t size) {
    // Bit 0 of the flags byte says that a modification time follows; the signed cast keeps times
    // before 1970 negative.
    if (tag == kTimestampTag && size >= 5 && (d[0] & 1) != 0) timestamp = static_cast<int32_t>(Get32(d + 1));
    if (tag == kUnixTag && size >= 8) unix = static_cast<int32_t>(Get32(d + 4));
  });
  return timestamp ? timestamp : unix;
}

void ApplyZip64Extra(const uint8_t* extra, size_t length, Zip64Values need, uint64_t* size,
                     uint64_t* compressed, uint64_t* offset) {
  ForEachField(extra, length, [&](uint16_t tag, const uint8_t* d, uint16_t fieldSize) {
    if (tag != kZip64Tag) return;
    size_t pos = 0;
    auto take = [&](bool wanted, uint64_t* value) {
      if (!wanted || value == nullptr) return;
      if (pos + 8 <= fieldSize) *value = Get64(d + pos);
      // The position moves on even when the value did not fit, so a later one is not read from the
      // wrong place. With size and offset wanted, size comes from bytes 0 to 7 and offset from 8
      // to 15.
      pos += 8;
    };
    take(need.size, size);
    take(need.compressed, compressed);
    take(need.offset, offset);
  });
}

CentralEntry ReadCentralEntry(const uint8_t* p) {
  CentralEntry e;
  uint16_t n = Get16(p + 28), x = Get16(p + 30);
  e.host = p[5];
  e.flags = Get16(p + 8);
  e.method = Get16(p + 10);
  e.dosDateTime = Get32(p + 12);
  e.crc = Get32(p + 16);
  e.compressedSize = Get32(p + 20);
  e.size = Get32(p + 24);
  e.externalAttributes = Get32(p + 38);
  e.headerOffset = Get32(p + 42);
  e.name.assign(reinterpret_cast<const char*>(p + kCentralHeaderSize), n);
  // Both separators name folders, as they did where archives came from; the record shows '/'.
  std::replace(e.name.begin(), e.name.end(), '\\', '/');
  const uint8_t* extra = p + kCentralHeaderSize + n;
  // The placeholders are noted before the call, which overwrites the very fields compared here.
  Zip64Values need{e.size == kPlaceholder32, e.compressedSize == kPlaceholder32, e.headerOffset == kPlaceholder32};
  ApplyZip64Extra(extra, x, need, &e.size, &e.compressedSize, &e.headerOffset);
  e.mtime = ExtraModificationTime(extra, x);
  return e;
}

std::string EscapedName(const std::string& name) {
  // Bytes from 0x80 up fail this test whether char is signed or not.
  bool plain = std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; });
  if (plain) return name;
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  size_t size = name.size();
  for (size_t i = 0; i < size;) {
    unsigned char c = p[i];
    size_t n = (c < 0x20 || c == 0x7F) ? 0 : Utf8Length(p + i, size - i);
    if (n == 0) {
      char buf[8];
      if (c == 0) std::snprintf(buf, sizeof buf, "\\0");
      else std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      // Just one byte is consumed, so a valid character after a bad lead byte survives: of C2 41,
      // only C2 is escaped and the A is kept.
      ++i;
      continue;
    }
    out.append(name, i, n);
    i += n;
  }
  return out;
}

}  // namespace korvex
