#pragma once
// A 5 x 7 pixel font: upper-case letters, digits, blank and . , ! - : '
#include <array>
#include <cstdint>

namespace demo {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Rows from the top; bit 4 is the leftmost pixel. Characters without a glyph are blank.
std::array<uint8_t, kGlyphHeight> Glyph(char c);

}  // namespace demo
