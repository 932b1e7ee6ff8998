/*
 * Copies text unchanged in both directions, so the ANSI and OEM forms are the same bytes here;
 * memmove allows buffers that overlap.
 */
#include <kernel/oem.h>

#include <cstring>

namespace kernel {

void AnsiToOem(const char* source, char* destination) {
  // The extra byte is the terminating NUL.
  if (source != destination) std::memmove(destination, source, std::strlen(source) + 1);
}

void OemToAnsi(const char* source, char* destination) { AnsiToOem(source, destination); }

void AnsiToOemBuff(const char* source, char* destination, std::size_t length) {
  if (source != destination) std::memmove(destination, source, length);
}

void OemToAnsiBuff(const char* source, char* destination, std::size_t length) {
  AnsiToOemBuff(source, destination, length);
}

}  // namespace kernel
