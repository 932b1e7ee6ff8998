// The classic formats in the order the registry tries them. Those with a magic number come
// first; the ones recognised only by consistent header fields or by size (TGA, CUT, ART, HRZ)
// come last, so that a certain sniff always wins over a plausible one.
#include "classic_formats.h"

#include <array>

namespace picture {

std::span<const FormatEntry> ClassicFormats() {
  using namespace classic;
  static const std::array<FormatEntry, 14> formats = {
      kBmpFormat,     kUtahRleFormat, kPcxFormat,     kSunRasterFormat, kMspFormat,
      kIffFormat,     kPictorFormat,  kHaloPicFormat, kMacPaintFormat,  kGemImageFormat,
      kTgaFormat,     kHaloCutFormat, kPfsArtFormat,  kHrzFormat};
  return formats;
}

}  // namespace picture
