#pragma once
// Recognising archives and walking their central directory, in whole mode (the directory in one
// buffer) or streaming mode (a 64000-byte window refilled from the still-open archive).
#include <cstdint>
#include <string>

#include "korvex.h"

namespace korvex {

constexpr uint16_t kStreamingBufferSize = 64000;

bool IsZip(const std::string& name, int64_t offset);
int16_t FirstInZip(const std::string& name, int64_t offset, int64_t endPos, ZipEntryRec& rec);
int16_t NextInZip(ZipEntryRec& rec);
int16_t CloseZip(ZipEntryRec& rec);
// The current entry's name as stored (separators as '/', never cut); empty for a closed cursor.
std::string FullEntryName(const ZipEntryRec& rec);

int32_t ZipInfo(const std::string& name, int64_t offset, int64_t endPos, ZipReportFunc callback);
int32_t ArchiveSize(const std::string& name);

}  // namespace korvex
