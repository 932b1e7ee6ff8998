#pragma once
// The table of formats and the choice among them: content first, extension second (the rule is
// written out beside FormatEntry in decoder.h).
#include "decoder.h"

#include <string_view>
#include <vector>

namespace picture {

// Every format, the library and metafile formats first, then the classic raster ones.
const std::vector<FormatEntry>& AllFormats();

// The format for these bytes, named with this extension (lower or upper case, with or without
// the dot), or null when nothing reads it.
const FormatEntry* ChooseFormat(Bytes data, std::string_view extension);

// Chooses and decodes: the work of DecodeFile after the file has been read. 20013 when no
// format reads it. With a target, a format that can decode smaller for it does.
// `storage` (may be null) is memory a format that decodes for the target may take over.
DecodedPicture DecodeBytes(Bytes data, const std::filesystem::path& path,
                           std::optional<TargetSize> target = std::nullopt, std::vector<uint32_t>* storage = nullptr);

// What the file holds, from its header where the format can tell it so (else by decoding it):
// the work of ReadPictureInfo after the file has been read.
PictureInfo InfoOfBytes(Bytes data, const std::filesystem::path& path);

}  // namespace picture
