#pragma once
// The signatures of the formats decoded in modules (format_module.h), tested without loading
// them: the registry asks every format's sniff about files of other formats too.
#include "decoder.h"

#include <string_view>

namespace picture {

// "II*\0" or "MM\0*", and BigTIFF's 43 in place of 42.
Sniff SniffTiff(Bytes data);
// "RIFF", a length, "WEBP".
Sniff SniffWebp(Bytes data);
// An ISO base media file's "ftyp" box at offset 4: HEIF and AVIF, but also MP4 and QuickTime, so
// the brands decide (libheif's check).
bool HasFileTypeBox(Bytes data);

inline constexpr std::string_view kTiffExtensions[] = {"tif", "tiff"};
inline constexpr std::string_view kWebpExtensions[] = {"webp"};
inline constexpr std::string_view kHeifExtensions[] = {"heic", "heif", "hif", "avif"};

}  // namespace picture
