#pragma once
// The Symbol font's character set: Greek letters at the ASCII letters' codes, mathematical signs,
// and the pieces that equation editors stack into tall brackets, braces and integrals. Text in a
// font named "Symbol" is in this set; faces that are addressed by it rather than by Unicode are
// reached through the reverse mapping. The metafile player uses it for the text it hands on.
#include <cstdint>
#include <string>

namespace gdi {

// The character of a Symbol code; 0 for a code the set leaves undefined or below 0x20.
char32_t SymbolToUnicode(uint8_t code);
// The Symbol code of a character; 0 when the set has none.
uint8_t UnicodeToSymbol(char32_t c);
// Whether a face name asks for the Symbol font (its name in any case).
bool IsSymbolFaceName(const std::string& faceName);

}  // namespace gdi
