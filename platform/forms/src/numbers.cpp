// Numbers from text. Parsing never depends on the C locale (a Qt program sets it from the
// environment, and a German locale would otherwise read "1.5" as 1).
#include <forms/numbers.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace forms {
namespace {

// Val and IsNumeric share one parse: it skips leading blanks, sends "&" to parseRadix and other
// text to parseDecimal, and gets back the value, where the number ended and whether there was one.
// Val takes the value alone, so unreadable text gives 0, while IsNumeric also requires that
// nothing but blanks follow. In the other direction NumberText writes a number with std::to_chars.
// The four rounding and truncating functions drop the fraction first and then share clampTo.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Parsed {
  double value = 0;
  std::size_t end = 0;  // one past the last character that belongs to the number
  bool found = false;   // false when the text does not begin with a number
};

// "&H1F&" or "&O17": hexadecimal or octal, 16-bit without the closing "&" when short enough.
Parsed parseRadix(std::string_view text, std::size_t pos) {
  Parsed p;
  if (pos + 1 >= text.size()) return p;
  char kind = text[pos + 1];
  int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
  if (base == 0) return p;
  std::size_t i = pos + 2;
  uint64_t value = 0;
  int digits = 0;
  for (; i < text.size(); ++i) {
    int d = hexDigit(text[i]);
    if (d < 0 || d >= base) break;
    // Keeps the low 32 bits at each digit, so the 64-bit product cannot overflow however long the
    // text is.
    value = (value * base + d) & 0xFFFFFFFFull;
    ++digits;
  }
  if (digits == 0) return p;
  bool longForm = i < text.size() && text[i] == '&';
  if (longForm) ++i;
  // Hexadecimal goes by the digit count, octal by the value: "&O177777" is 65535 and becomes -1,
  // while "&O200000" is 65536 and stays 32-bit.
  bool fitsShort = base == 16 ? digits <= 4 : value <= 0xFFFF;
  p.value = (!longForm && fitsShort) ? double(int16_t(uint16_t(value))) : double(int32_t(uint32_t(value)));
  p.end = i;
  p.found = true;
  return p;
}

Parsed parseDecimal(std::string_view text, std::size_t pos) {
  Parsed p;
  // The number is copied so that a "D" exponent can be handed to from_chars as "e".
  std::string buffer;
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) buffer += text[i++];
  int mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) buffer += text[i++], ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    buffer += text[i++];
    while (i < text.size() && isDigit(text[i])) buffer += text[i++], ++mantissaDigits;
  }
  if (mantissaDigits == 0) return p;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    std::size_t digitsStart = j;
    while (j < text.size() && isDigit(text[j])) exponent += text[j++];
    // The exponent counts only if it has a digit. In "1e+" the number ends before the "e", so Val
    // gives 1 and IsNumeric is false.
    if (j > digitsStart) {
      buffer += exponent;
      i = j;
    }
  }
  const char* first = buffer.data();
  // from_chars accepts a leading minus but not a plus.
  if (*first == '+') ++first;
  double value = 0;
  auto result = std::from_chars(first, buffer.data() + buffer.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the sign of the text decides the infinity or zero.
    bool negative = buffer[0] == '-';
    // A negative exponent is taken as too small: "1e-999" gives 0, while "-1e999" gives the most
    // negative finite double.
    bool tiny = buffer.find("e-") != std::string::npos;
    value = tiny ? 0.0 : (negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
  }
  p.value = value;
  p.end = i;
  p.found = true;
  return p;
}

Parsed parse(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return parseRadix(text, pos);
  return parseDecimal(text, pos);
}

template <typename Int>
Int clampTo(double value) {
  // NaN would pass through std::clamp, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // The limits of 16-bit and 32-bit integers are exact as doubles; a 64-bit maximum would round up
  // out of range.
  constexpr double lo = double(std::numeric_limits<Int>::min());
  constexpr double hi = double(std::numeric_limits<Int>::max());
  return Int(std::clamp(value, lo, hi));
}

}  // namespace

double Val(std::string_view text) {
  return parse(text).value;
}

bool IsNumeric(std::string_view text) {
  Parsed p = parse(text);
  if (!p.found) return false;
  for (std::size_t i = p.end; i < text.size(); ++i)
    if (!isBlank(text[i])) return false;
  return true;
}

// nearbyint follows the current rounding mode, which by default takes ties to even: 2.5 gives 2
// and 3.5 gives 4.
int32_t RoundToLong(double value) { return clampTo<int32_t>(std::nearbyint(value)); }
int16_t RoundToInteger(double value) { return clampTo<int16_t>(std::nearbyint(value)); }
int32_t TruncToLong(double value) { return clampTo<int32_t>(std::trunc(value)); }
int16_t TruncToInteger(double value) { return clampTo<int16_t>(std::trunc(value)); }

std::string NumberText(double value) {
  if (std::isnan(value) || std::isinf(value)) return "0";
  char buffer[64];
  std::to_chars_result result;
  // Whole numbers keep all their digits this way, as 12345678 does, instead of being cut to seven.
  // Below 1e15 the cast fits a long long, and it turns -0.0 into "0".
  if (value == std::trunc(value) && std::fabs(value) < 1e15)
    result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  return std::string(buffer, result.ptr);
}

}  // namespace forms
