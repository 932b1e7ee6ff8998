// The monochrome and GEM formats: MacPaint, MSP, GEM IMG, PFS ART.
#include "fuzz_family.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace picture::classic;
  return FuzzFamily(data, size, {&kMacPaintFormat, &kMspFormat, &kGemImageFormat, &kPfsArtFormat});
}
