/*
 * Fuzzes the GIF decoder through the shared consistency and error checks.
 */
#include "fuzz_format.h"
#include "library_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return picture::fuzz::Fuzz(picture::kGifFormat, data, size);
}
