// The PC and workstation colour formats: PCX, Targa, Sun raster.
#include "fuzz_family.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace picture::classic;
  return FuzzFamily(data, size, {&kPcxFormat, &kTgaFormat, &kSunRasterFormat});
}
