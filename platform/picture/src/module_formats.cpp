// The registry's entries for the formats decoded in modules: the signature is tested here, and
// the decoding (and, for HEIF, the brands' check) is the module's, loaded on first use.
#include "library_formats.h"

#include "format_module.h"
#include "signatures.h"

namespace picture {

namespace {

constinit FormatModule tiffModule{"TIFF", "liblumi_picture_tiff.so"};
constinit FormatModule webpModule{"WebP", "liblumi_picture_webp.so"};
constinit FormatModule heifModule{"HEIF", "liblumi_picture_heif.so"};

template <FormatModule& module>
Image DecodeInModule(Bytes data, const std::filesystem::path& path) {
  return module.Entry().decode(data, path);
}

template <FormatModule& module>
HeaderInfo InfoInModule(Bytes data) {
  const FormatEntry& entry = module.Entry();
  if (entry.info) return entry.info(data);
  const Image image = entry.decode(data, {});
  return {image.width, image.height, image.bitsPerPixel};
}

// Only libheif tells a HEIF file from an MP4 by its brands. Without the module, a file type box
// is as far as we can tell: plausible, so that a .heic file reports the missing module.
Sniff SniffHeif(Bytes data) {
  if (!HasFileTypeBox(data)) return Sniff::No;
  const FormatEntry* entry = heifModule.TryEntry();
  return entry ? entry->sniff(data) : Sniff::Plausible;
}

}  // namespace

const FormatEntry kTiffFormat{"TIFF", kTiffExtensions, SniffTiff, DecodeInModule<tiffModule>, nullptr, false,
                              InfoInModule<tiffModule>};
const FormatEntry kWebpFormat{"WebP", kWebpExtensions, SniffWebp, DecodeInModule<webpModule>, nullptr, false,
                              InfoInModule<webpModule>};
const FormatEntry kHeifFormat{"HEIF", kHeifExtensions, SniffHeif, DecodeInModule<heifModule>};

}  // namespace picture
