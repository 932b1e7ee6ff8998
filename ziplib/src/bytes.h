/*
 * Builds integers from single bytes and splits them again, so records can be read at any alignment
 * and on any host byte order, and tells ZIP records apart by their four-byte signatures. Nothing
 * here checks lengths: the caller must have the 2 or 4 bytes at hand.
 */
#pragma once
// Little-endian field readers for archive records.
#include <cstdint>

namespace korvex {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would reach
  // the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline bool IsSignature(const uint8_t* p, uint8_t a, uint8_t b) {
  return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b;
}
inline bool IsLocalHeader(const uint8_t* p) { return IsSignature(p, 3, 4); }
inline bool IsCentralHeader(const uint8_t* p) { return IsSignature(p, 1, 2); }
inline bool IsEndRecord(const uint8_t* p) { return IsSignature(p, 5, 6); }
inline bool IsDescriptor(const uint8_t* p) { return IsSignature(p, 7, 8); }

}  // namespace korvex
