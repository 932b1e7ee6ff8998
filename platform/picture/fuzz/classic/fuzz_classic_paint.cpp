// The paint programs' formats: IFF ILBM/PBM, PC Paint, Dr. Halo CUT and PIC, HRZ.
#include "fuzz_family.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace picture::classic;
  return FuzzFamily(data, size, {&kIffFormat, &kPictorFormat, &kHaloCutFormat, &kHaloPicFormat, &kHrzFormat});
}
