#pragma once
// One decoder under libFuzzer: any input either decodes to a consistent picture or raises a load
// error; anything else (a crash, a sanitizer report, another exception) is a finding. Pictures
// are limited to 4 Mi pixels here so a lying header cannot exhaust the fuzzer's memory, and
// metafiles to a drawing budget that the instrumented build spends well within its time limit.
#include "decoder.h"

#include <cstdlib>

namespace picture::fuzz {

inline void CheckConsistent(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
    std::abort();
  for (uint32_t p : image.pixels)
    if (p >> 24) std::abort();  // the unused byte must stay 0
}

inline int Fuzz(const FormatEntry& format, const std::uint8_t* data, std::size_t size) {
  SetMaxPixels(std::uint64_t(1) << 22);
  SetMetafileWorkBudget(std::uint64_t(1) << 24);
  const Bytes bytes(data, size);
  format.sniff(bytes);
  try {
    CheckConsistent(format.decode(bytes, "fuzz"));
  } catch (const forms::RuntimeError& e) {
    if (e.number() < 20001 || e.number() > 20015 || e.number() == 20012 || e.number() == 20014) std::abort();
  }
  return 0;
}

}  // namespace picture::fuzz
