// Inflate on arbitrary bytes; where zlib also decodes the bytes, both outputs must agree.
#include <zlib.h>

#include <algorithm>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvex;
  constexpr std::size_t kKeep = 1 << 20;
  fuzz::CappedOutput output(kKeep);
  fuzz::FuzzRun run = fuzz::DecodeFuzzInput(Inflate, data, size, static_cast<uint32_t>(size), kDeferredSize, 0, output);
  if (run.result != kDecodeOk || output.total > kKeep) return 0;

  std::vector<uint8_t> reference(output.total + 1);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reference.data();
  z.avail_out = static_cast<uInt>(reference.size());
  int rc = inflate(&z, Z_FINISH);
  std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (rc == Z_STREAM_END && (produced != output.bytes.size() ||
                             !std::equal(output.bytes.begin(), output.bytes.end(), reference.begin())))
    __builtin_trap();
  return 0;
}
