/*
 * Turns Windows-1252 bytes into UTF-8 in two steps. AnsiToUnicode gives the code point of a byte,
 * and AppendUtf8 adds the encoding of a code point to the end of a string. The five unassigned
 * bytes, such as 0x81, give 0.
 */
#include <kernel/charset.h>

namespace kernel {
namespace {

// 0x80..0x9F, where Windows-1252 differs from Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t AnsiToUnicode(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? char32_t(kHigh[byte - 0x80]) : char32_t(byte);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For 0x20AC the three bytes are 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, so E2 82 AC.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace kernel
