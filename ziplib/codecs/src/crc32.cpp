// CRC-32: carry-less multiplication folding where the processor has it (eight 128-bit lanes in
// four 256-bit registers with VPCLMULQDQ, else four), and eight bytes per step with eight
// derived tables ("slicing by eight") everywhere else and for the short ends.
#include "codecs/crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvex {
namespace {

struct Crc32Tables {
  std::array<std::array<uint32_t, 256>, 8> t{};
  constexpr Crc32Tables() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
};
constexpr Crc32Tables kTables;

uint32_t Crc32Tables8(uint32_t crc, const uint8_t* data, std::size_t size) {
  const auto& t = kTables.t;
  while (size >= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, data, 4);
    std::memcpy(&hi, data + 4, 4);
    lo ^= crc;  // little-endian hosts
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    data += 8;
    size -= 8;
  }
  while (size-- > 0) crc = (crc >> 8) ^ t[0][(crc ^ *data++) & 0xFF];
  return crc;
}

#if defined(__x86_64__)
// Folding constants for the reflected polynomial: x^(8*128+32), x^(8*128-32), x^(4*128+32),
// x^(4*128-32), x^(128+32), x^(128-32) and x^64 modulo P, bit-reflected; then P and its Barrett
// quotient.
constexpr uint64_t kFold8[2] = {0x01e88ef372, 0x014a7fe880};
constexpr uint64_t kFold4[2] = {0x0154442bd4, 0x01c6e41596};
constexpr uint64_t kFold1[2] = {0x01751997d0, 0x00ccaa009e};
constexpr uint64_t kFold64[2] = {0x0163cd6124, 0};
constexpr uint64_t kBarrett[2] = {0x01db710641, 0x01f7011641};

#define KORVEX_FOLDING __attribute__((target("pclmul,sse4.1")))

KORVEX_FOLDING inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// x times the two halves of k, added to the next 128 bits.
KORVEX_FOLDING inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

KORVEX_FOLDING uint32_t FoldTail(__m128i x1, const uint8_t* data, std::size_t size);

KORVEX_FOLDING uint32_t Crc32Folding(uint32_t crc, const uint8_t* data, std::size_t size) {
  __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(data + 16), x3 = load(data + 32), x4 = load(data + 48);
  data += 64;
  size -= 64;
  __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold4));
  while (size >= 64) {
    x1 = fold(x1, k, load(data));
    x2 = fold(x2, k, load(data + 16));
    x3 = fold(x3, k, load(data + 32));
    x4 = fold(x4, k, load(data + 48));
    data += 64;
    size -= 64;
  }
  k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold1));
  x1 = fold(x1, k, x2);
  x1 = fold(x1, k, x3);
  x1 = fold(x1, k, x4);
  return FoldTail(x1, data, size);
}

// The lane `x1`, which the next `size` bytes at `data` follow, folded on 16 bytes at a time and
// reduced to the CRC; slicing by eight for what is left.
KORVEX_FOLDING uint32_t FoldTail(__m128i x1, const uint8_t* data, std::size_t size) {
  __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold1));
  while (size >= 16) {
    x1 = fold(x1, k, load(data));
    data += 16;
    size -= 16;
  }
  // 128 bits down to 64, then Barrett reduction to 32.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x = _mm_xor_si128(_mm_clmulepi64_si128(x1, k, 0x10), _mm_srli_si128(x1, 8));
  __m128i k64 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold64));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k64, 0x00), _mm_srli_si128(x, 4));
  __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBarrett));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), p, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), p, 0x00);
  uint32_t crc = static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
  return Crc32Tables8(crc, data, size);
}

#define KORVEX_WIDE_FOLDING __attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1")))

KORVEX_WIDE_FOLDING inline __m256i load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KORVEX_WIDE_FOLDING inline __m256i fold256(__m256i x, __m256i k, __m256i next) {
  return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
                          next);
}

// Needs at least 128 bytes. The eight lanes are folded into one in the order of the data.
KORVEX_WIDE_FOLDING uint32_t Crc32WideFolding(uint32_t crc, const uint8_t* data, std::size_t size) {
  __m256i x1 = _mm256_xor_si256(load256(data), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m256i x2 = load256(data + 32), x3 = load256(data + 64), x4 = load256(data + 96);
  data += 128;
  size -= 128;
  const __m256i k = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold8)));
  while (size >= 128) {
    x1 = fold256(x1, k, load256(data));
    x2 = fold256(x2, k, load256(data + 32));
    x3 = fold256(x3, k, load256(data + 64));
    x4 = fold256(x4, k, load256(data + 96));
    data += 128;
    size -= 128;
  }
  const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFold1));
  __m128i x = _mm256_castsi256_si128(x1);
  x = fold(x, k1, _mm256_extracti128_si256(x1, 1));
  x = fold(x, k1, _mm256_castsi256_si128(x2));
  x = fold(x, k1, _mm256_extracti128_si256(x2, 1));
  x = fold(x, k1, _mm256_castsi256_si128(x3));
  x = fold(x, k1, _mm256_extracti128_si256(x3, 1));
  x = fold(x, k1, _mm256_castsi256_si128(x4));
  x = fold(x, k1, _mm256_extracti128_si256(x4, 1));
  return FoldTail(x, data, size);
}

bool HasFolding() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

bool HasWideFolding() {
  static const bool has = HasFolding() && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, std::size_t size) {
#if defined(__x86_64__)
  if (size >= 256 && HasWideFolding()) return Crc32WideFolding(crc, data, size);
  if (size >= 64 && HasFolding()) return Crc32Folding(crc, data, size);
#endif
  return Crc32Tables8(crc, data, size);
}

}  // namespace korvex
