// Dr. Halo's own .PIC screen files ("AH", file type 2 at offset 6) hold a compressed copy of the
// video memory of the board and mode they were drawn on. No description of that compression is
// at hand, so they are recognised, to keep them from being misread as PC Paint pictures, and
// refused as a type we cannot decode.
#include "classic_formats.h"

namespace picture::classic {

namespace {

Image DecodeHaloPic(Bytes, const std::filesystem::path&) {
  Fail(error::kUnsupportedType, "Dr. Halo PIC screen files are not supported");
}

Sniff SniffHaloPic(Bytes d) {
  return d.size() >= 8 && d[0] == 'A' && d[1] == 'H' && d[6] == 0x02 ? Sniff::Certain : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"pic"};

}  // namespace

const FormatEntry kHaloPicFormat = {"Dr. Halo PIC", kExtensions, SniffHaloPic, DecodeHaloPic};

}  // namespace picture::classic
