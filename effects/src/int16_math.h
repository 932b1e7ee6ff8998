#pragma once
// The arithmetic the effects compute in: signed 16-bit positions and sizes, products that keep
// their low 16 bits, and doubles turned into coordinates by truncation toward zero.
#include <cmath>
#include <cstdint>

namespace zephyra {

// The low 16 bits of v, as a signed value.
constexpr int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

constexpr int16_t Mul16(int a, int b) { return Low16(int64_t(a) * b); }
constexpr int16_t Add16(int a, int b) { return Low16(int64_t(a) + b); }
constexpr int16_t Sub16(int a, int b) { return Low16(int64_t(a) - b); }

// Truncation toward zero of the low 16 bits; values that are no number give 0.
inline int16_t Trunc16(double d) {
  if (!std::isfinite(d)) return 0;
  return Low16(static_cast<int64_t>(std::fmod(std::trunc(d), 65536.0)));
}

// div: integer division that truncates toward zero (C++'s own), kept 16-bit.
constexpr int16_t Div16(int a, int b) { return Low16(int64_t(a) / b); }

}  // namespace zephyra
