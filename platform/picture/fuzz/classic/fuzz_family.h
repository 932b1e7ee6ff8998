#pragma once
// The body of every classic fuzz target: each decoder of a family gets the bytes (sniffed, then
// decoded whatever the sniff says), and only the load errors may come out. The pixel limit is
// lowered so that a header claiming a large picture cannot make a run allocate gigabytes.
#include "classic/classic_formats.h"

#include <forms/runtime_error.h>

#include <cstdint>
#include <initializer_list>

namespace picture::classic {

inline int FuzzFamily(const uint8_t* data, std::size_t size, std::initializer_list<const FormatEntry*> family) {
  static const bool limited = (SetMaxPixels(uint64_t(1) << 22), true);
  (void)limited;
  const Bytes bytes(data, size);
  for (const FormatEntry* format : family) {
    format->sniff(bytes);
    try {
      Image image = format->decode(bytes, {});
      if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) __builtin_trap();
    } catch (const forms::RuntimeError& e) {
      if (e.number() < 20001 || e.number() > 20015) __builtin_trap();
    }
  }
  return 0;
}

}  // namespace picture::classic
