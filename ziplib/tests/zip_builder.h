#pragma once
// Writes ZIP archives byte by byte, so that tests can make what no archiver writes: names with
// NUL bytes, entries that share data, sizes that lie, bytes in front of the archive, data
// descriptors in every form, ZIP64 records and the time extra fields.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex_test {

enum class Descriptor { None, Signed, Bare, Zip64 };

struct ZipEntryLayout {
  std::string name;            // the stored bytes, NULs included
  std::vector<uint8_t> data;   // uncompressed
  uint16_t method = 8;         // 0 stored or 8 deflated (by zlib)
  uint16_t flags = 0;
  Descriptor descriptor = Descriptor::None;
  bool zip64 = false;          // sizes and offset in a ZIP64 extra field, placeholders in the headers
  std::optional<uint32_t> declaredSize;  // the uncompressed size both headers claim
  std::vector<uint8_t> localExtra, centralExtra;
  uint8_t host = 0;            // 3 = Unix
  uint32_t externalAttributes = 0;
  uint32_t dosDateTime = 0x2A432A43;  // 2001-02-03 05:18:06
  // A central entry only: its local header is the one already at this offset of the archive.
  std::optional<uint64_t> sharesHeaderAt;
};

struct ZipLayout {
  std::vector<uint8_t> prefix;  // bytes in front; the stored offsets do not count them
  std::vector<ZipEntryLayout> entries;
  bool zip64End = false;        // ZIP64 end record and locator, placeholders in the classic record
};

std::vector<uint8_t> BuildZip(const ZipLayout& layout);
// The compressed data of an entry as BuildZip stores it.
std::vector<uint8_t> CompressedData(const ZipEntryLayout& entry);
// The local header, data and descriptor of an entry, as they appear in an archive.
std::vector<uint8_t> LocalRecord(const ZipEntryLayout& entry);

// Extra fields: the extended timestamp (central form: modification time only; local form: the
// modification and access times) and Info-ZIP's older Unix field (access and modification times).
std::vector<uint8_t> TimestampExtra(uint32_t mtime, bool local);
std::vector<uint8_t> UnixExtra(uint32_t atime, uint32_t mtime);

}  // namespace korvex_test
