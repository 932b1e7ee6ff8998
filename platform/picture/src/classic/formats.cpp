// The classic formats in the order the registry tries them: those that carry a magic number
// first, then those known only by consistent header fields or by their size (MacPaint without
// its MacBinary header, GEM IMG, TGA, CUT, ART, HRZ), which the registry asks only about files
// with their own extension.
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
