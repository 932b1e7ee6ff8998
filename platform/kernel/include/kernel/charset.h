#pragma once
// The Windows character set (code page 1252) of old texts, and UTF-8, which every text is here.
#include <cstdint>
#include <string>

namespace kernel {

// The Unicode character of a Windows-1252 byte, or 0 for the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D); each caller decides what such a byte becomes.
char32_t AnsiToUnicode(uint8_t byte);

// Appends `c` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kernel
