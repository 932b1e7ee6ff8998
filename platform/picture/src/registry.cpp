// Choosing a decoder: a format that is certain of the content wins, whatever the extension says;
// otherwise the extension's own formats are tried, plausible ones first.
#include "registry.h"

#include "library_formats.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace picture {

namespace {

// Removes one leading dot and lowers the case, so ".JPG" becomes "jpg". The lambda takes unsigned
// char because tolower is undefined for negative values.
std::string NormalisedExtension(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  std::string lower(extension);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

// Compares exactly, so the extension must already have gone through NormalisedExtension.
bool ListsExtension(const FormatEntry& format, std::string_view extension) {
  return std::find(format.extensions.begin(), format.extensions.end(), extension) !=
         format.extensions.end();
}

// A format without a sniff function can be chosen only by its extension.
Sniff SniffOf(const FormatEntry& format, Bytes data) {
  return format.sniff ? format.sniff(data) : Sniff::No;
}

}  // namespace

const std::vector<FormatEntry>& AllFormats() {
  // Built once, on first use, and not changed afterwards, so the pointers ChooseFormat returns
  // into it stay valid.
  static const std::vector<FormatEntry> formats = [] {
    std::vector<FormatEntry> all = {kJpegFormat, kPngFormat, kGifFormat, kTiffFormat,
                                    kWebpFormat, kHeifFormat, kWmfFormat, kGemFormat};
    for (const FormatEntry& classic : ClassicFormats()) all.push_back(classic);
    return all;
  }();
  return formats;
}

const FormatEntry* ChooseFormat(Bytes data, std::string_view extension) {
  const std::string ext = NormalisedExtension(extension);
  const auto& formats = AllFormats();
  std::vector<const FormatEntry*> own;
  for (const FormatEntry& f : formats)
    if (!ext.empty() && ListsExtension(f, ext)) own.push_back(&f);

  // The extension's own formats come first, so when several formats are certain of the same bytes,
  // the extension decides; otherwise list order does.
  for (const FormatEntry* f : own)
    if (SniffOf(*f, data) == Sniff::Certain) return f;
  for (const FormatEntry& f : formats)
    if (SniffOf(f, data) == Sniff::Certain) return &f;
  for (const FormatEntry* f : own)
    if (SniffOf(*f, data) == Sniff::Plausible) return f;
  // Even when no signature matches, the extension's first format is returned, and its decoder then
  // reports what is wrong. Null means no format was certain and none lists the extension.
  return own.empty() ? nullptr : own.front();
}

DecodedPicture DecodeBytes(Bytes data, const std::filesystem::path& path, std::optional<TargetSize> target,
                           std::vector<uint32_t>* storage) {
  const FormatEntry* format = ChooseFormat(data, path.extension().string());
  if (!format) Fail(error::kUnsupportedType, "file type not supported: " + path.string());
  DecodedPicture decoded;
  if (target && format->decodeFor) {
    StoredSize stored;
    decoded.image = format->decodeFor(data, *target, &stored, storage);
    // The info carries the stored size, since an image decoded for a target may have another one.
    decoded.info = {std::string(format->name), stored.width, stored.height, decoded.image.bitsPerPixel};
    return decoded;
  }
  // Without a target or a decodeFor, the picture is decoded in full and `storage` is left
  // untouched.
  decoded.image = format->decode(data, path);
  decoded.info = {std::string(format->name), decoded.image.width, decoded.image.height,
                  decoded.image.bitsPerPixel};
  return decoded;
}

PictureInfo InfoOfBytes(Bytes data, const std::filesystem::path& path) {
  const FormatEntry* format = ChooseFormat(data, path.extension().string());
  if (!format) Fail(error::kUnsupportedType, "file type not supported: " + path.string());
  // A format with no header reader has to decode the whole picture just to learn its size and
  // depth.
  if (!format->info) return DecodeBytes(data, path).info;
  const HeaderInfo header = format->info(data);
  return {std::string(format->name), header.width, header.height, header.bitsPerPixel};
}

}  // namespace picture
