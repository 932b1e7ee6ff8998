#pragma once
// Writes ZIP archives from entries that are already compressed (the benchmark's inputs), and
// reads the entries back out of an existing archive.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RawEntry {
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint32_t uncompressedSize = 0;
  std::vector<uint8_t> data;  // the compressed bytes
};

std::vector<uint8_t> WriteZip(const std::vector<RawEntry>& entries);
// The entries of an archive (no data descriptors, no ZIP64), with their compressed bytes.
std::vector<RawEntry> ReadZip(const std::vector<uint8_t>& zip);

std::vector<uint8_t> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bench
