/*
 * Feeds arbitrary bytes to Unshrink and discards its output and result, so only crashes and
 * sanitizer reports count.
 */
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvex;
  fuzz::LegacyHeader header;
  if (!fuzz::ReadLegacyHeader(data, size, header)) return 0;
  bool deferred = header.flags & kFlagDataDescriptor;
  fuzz::CappedOutput output(0);
  // data and size already exclude the 4-byte prefix here.
  fuzz::DecodeFuzzInput(Unshrink, data, size, deferred ? kDeferredSize : static_cast<uint32_t>(size),
                        header.uncompressedSize, header.flags, output);
  return 0;
}
