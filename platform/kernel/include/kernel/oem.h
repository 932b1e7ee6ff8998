#pragma once
// Character-set conversion between the program's and the file system's character sets. Both
// are UTF-8 here, so the conversion copies; it exists so that callers keep one road for every
// path they hand to the file system. Source and destination may be the same buffer.
#include <cstddef>

namespace kernel {

void AnsiToOem(const char* source, char* destination);
void OemToAnsi(const char* source, char* destination);
void AnsiToOemBuff(const char* source, char* destination, std::size_t length);
void OemToAnsiBuff(const char* source, char* destination, std::size_t length);

}  // namespace kernel
