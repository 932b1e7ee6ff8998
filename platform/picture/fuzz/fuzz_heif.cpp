/*
 * Fuzzes the HEIF decoder through the shared consistency and error checks.
 */
#include "fuzz_format.h"
#include "module_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return picture::fuzz::Fuzz(picture::kHeifDecoder, data, size);
}
