#pragma once
// CRC-32 of the ZIP format (reflected polynomial 0xEDB88320). Crc32Update works on the raw
// accumulator: start it at 0xFFFFFFFF and invert it once after the last byte.
#include <cstddef>
#include <cstdint>

namespace korvex {

uint32_t Crc32Update(uint32_t accumulator, const uint8_t* data, std::size_t size);

// The finished CRC-32 of one buffer.
inline uint32_t Crc32(const uint8_t* data, std::size_t size) {
  return ~Crc32Update(0xFFFFFFFF, data, size);
}

}  // namespace korvex
