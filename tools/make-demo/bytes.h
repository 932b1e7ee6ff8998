/*
 * Builds a file's contents in memory by appending to a byte vector, then writes them out in one
 * call. The wider appenders split values by shifting and end in Put8, so the output does not
 * depend on the host's byte order.
 */
#pragma once
// Little- and big-endian byte appenders and a whole-file writer.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutLe16(Bytes& out, unsigned v) { Put8(out, v & 0xFF), Put8(out, (v >> 8) & 0xFF); }
inline void PutLe32(Bytes& out, uint32_t v) { PutLe16(out, v & 0xFFFF), PutLe16(out, v >> 16); }
inline void PutBe16(Bytes& out, unsigned v) { Put8(out, (v >> 8) & 0xFF), Put8(out, v & 0xFF); }
inline void PutBe32(Bytes& out, uint32_t v) { PutBe16(out, v >> 16), PutBe16(out, v & 0xFFFF); }
// The terminating zero is not written.
inline void PutText(Bytes& out, const char* text) {
  while (*text) Put8(out, static_cast<unsigned char>(*text++));
}

// A failed open makes the write do nothing and the result false.
inline bool WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(file);
}

}  // namespace demo
