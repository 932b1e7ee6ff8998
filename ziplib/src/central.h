#pragma once
// One central directory header read in full: ZIP64 sizes and offset from its extra field, the
// modification time of the extended timestamp or Info-ZIP's Unix field, and the Unix file type.
#include <cstdint>
#include <optional>
#include <string>

namespace korvex {

inline constexpr uint32_t kCentralHeaderSize = 46;
inline constexpr uint32_t kLocalHeaderSize = 30;

struct CentralEntry {
  std::string name;            // the stored bytes, never cut; '\' shown as '/'
  uint8_t host = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dosDateTime = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t headerOffset = 0;   // as stored (ZIP64 resolved), not yet corrected
  uint32_t externalAttributes = 0;
  std::optional<int64_t> mtime;  // seconds since 1970 (UTC), from an extra field
  bool IsSymlink() const { return host == 3 && ((externalAttributes >> 16) & 0170000) == 0120000; }
  bool HasNul() const { return name.find('\0') != std::string::npos; }
};

// Reads the header at p; the caller has checked that all 46 + n + x + k bytes are there.
CentralEntry ReadCentralEntry(const uint8_t* p);
uint32_t CentralEntryLength(const uint8_t* p);

// The modification time of an extended timestamp (0x5455) or an Info-ZIP Unix field (0x5855) in
// a central or local extra field; the timestamp wins when both are there.
std::optional<int64_t> ExtraModificationTime(const uint8_t* extra, size_t length);
// The ZIP64 extended information field (0x0001): each value present only where the header held
// the placeholder, in the order uncompressed size, compressed size, header offset.
struct Zip64Values {
  bool size = false, compressed = false, offset = false;
};
void ApplyZip64Extra(const uint8_t* extra, size_t length, Zip64Values need, uint64_t* size,
                     uint64_t* compressed, uint64_t* offset);

// A name as a person may read it: control characters, DEL and bytes that are no UTF-8 are
// written as \xNN (NUL as \0), so that no name can hide or move text on a terminal. Stored
// backslashes read as '/', so a backslash shown is always an escape.
std::string EscapedName(const std::string& name);

}  // namespace korvex
