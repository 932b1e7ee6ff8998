/*
 * Turns entries into the bytes of a ZIP archive and back, copying compressed data and CRCs as they
 * are. WriteZip grows the local headers with their data in one buffer and the central directory in
 * another, then joins them and adds the end record. ReadZip goes from the end record to the
 * directory, and from each directory record to its local header and data. Put and Get hold the
 * little-endian layout both rely on.
 */
#include "zip_writer.h"

#include <fstream>
#include <iterator>

namespace bench {
namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Goes from the highest byte down, so the bytes 50 4B 03 04 give 0x04034B50. at() throws
// std::out_of_range past the end.
uint32_t Get(const std::vector<uint8_t>& b, std::size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
  return v;
}

// DOS time stores seconds halved, so the final 3 means 6. Fixed stamps keep the output identical
// for identical entries.
constexpr uint32_t kDosTime = (3u << 11) | (4u << 5) | 3u;               // 03:04:06
constexpr uint32_t kDosDate = ((2001u - 1980u) << 9) | (2u << 5) | 3u;  // 2001-02-03

}  // namespace

std::vector<uint8_t> WriteZip(const std::vector<RawEntry>& entries) {
  std::vector<uint8_t> out, directory;
  for (const auto& e : entries) {
    // Taken before the local header is appended, because the directory record must point at the
    // header's first byte.
    uint32_t offset = static_cast<uint32_t>(out.size());
    Put(out, 0x04034B50, 4);
    Put(out, 20, 2);
    Put(out, e.flags, 2);
    Put(out, e.method, 2);
    Put(out, kDosTime, 2);
    Put(out, kDosDate, 2);
    Put(out, e.crc, 4);
    Put(out, static_cast<uint32_t>(e.data.size()), 4);
    Put(out, e.uncompressedSize, 4);
    Put(out, static_cast<uint32_t>(e.name.size()), 2);
    Put(out, 0, 2);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.data.begin(), e.data.end());

    Put(directory, 0x02014B50, 4);
    Put(directory, 20, 2);  // made by MS-DOS
    Put(directory, 20, 2);
    Put(directory, e.flags, 2);
    Put(directory, e.method, 2);
    Put(directory, kDosTime, 2);
    Put(directory, kDosDate, 2);
    Put(directory, e.crc, 4);
    Put(directory, static_cast<uint32_t>(e.data.size()), 4);
    Put(directory, e.uncompressedSize, 4);
    Put(directory, static_cast<uint32_t>(e.name.size()), 2);
    Put(directory, 0, 2);
    Put(directory, 0, 2);
    Put(directory, 0, 2);
    Put(directory, 0, 2);
    Put(directory, 0, 4);
    Put(directory, offset, 4);
    directory.insert(directory.end(), e.name.begin(), e.name.end());
  }
  uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put(out, 0x06054B50, 4);
  Put(out, 0, 4);
  Put(out, static_cast<uint32_t>(entries.size()), 2);
  Put(out, static_cast<uint32_t>(entries.size()), 2);
  Put(out, static_cast<uint32_t>(directory.size()), 4);
  Put(out, directoryOffset, 4);
  Put(out, 0, 2);
  return out;
}

std::vector<RawEntry> ReadZip(const std::vector<uint8_t>& zip) {
  std::vector<RawEntry> entries;
  if (zip.size() < 22) return entries;
  // The end record is 22 bytes without an archive comment; stepping backwards finds it ahead of
  // one.
  std::size_t end = zip.size() - 22;
  while (end > 0 && Get(zip, end, 4) != 0x06054B50) --end;
  std::size_t at = Get(zip, end + 16, 4);
  for (uint32_t n = Get(zip, end + 10, 2); n > 0 && Get(zip, at, 4) == 0x02014B50; --n) {
    RawEntry e;
    e.flags = static_cast<uint16_t>(Get(zip, at + 8, 2));
    e.method = static_cast<uint16_t>(Get(zip, at + 10, 2));
    e.crc = Get(zip, at + 16, 4);
    uint32_t compressed = Get(zip, at + 20, 4);
    e.uncompressedSize = Get(zip, at + 24, 4);
    std::size_t nameLength = Get(zip, at + 28, 2);
    std::size_t local = Get(zip, at + 42, 4);
    e.name.assign(zip.begin() + at + 46, zip.begin() + at + 46 + nameLength);
    // The lengths come from the local header, whose extra field may differ from the directory's.
    // With `local` 100, a 5-byte name and no extra field, the data starts at 135.
    std::size_t data = local + 30 + Get(zip, local + 26, 2) + Get(zip, local + 28, 2);
    e.data.assign(zip.begin() + data, zip.begin() + data + compressed);
    entries.push_back(std::move(e));
    // A directory record is 46 fixed bytes, then name, extra field and comment.
    at += 46 + nameLength + Get(zip, at + 30, 2) + Get(zip, at + 32, 2);
  }
  return entries;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  // A file that can't be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace bench
