// Windows and OS/2 bitmaps (with RLE4/RLE8) and Utah RLE.
#include "fuzz_family.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace picture::classic;
  return FuzzFamily(data, size, {&kBmpFormat, &kUtahRleFormat});
}
