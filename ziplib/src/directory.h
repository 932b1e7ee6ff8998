#pragma once
// Recognising archives and walking their central directory, in whole mode (the directory in one
// buffer) or streaming mode (a 64000-byte window refilled from the still-open archive).
#include <cstdint>
#include <string>

#include "central.h"
#include "file.h"
#include "korvex.h"

namespace korvex {

constexpr uint16_t kStreamingBufferSize = 64000;

// Where the central directory of an archive lies.
struct DirectoryPlace {
  int64_t endRecord = 0;       // file position of the classic end record
  int64_t start = 0;           // file position of the first central header
  int64_t length = 0;          // from there to the end record's signature, inclusive
  int64_t delta = 0;           // added to every stored offset (bytes in front of the archive)
  uint64_t entries = 0;        // the count the end records give
  uint64_t directorySize = 0;
  bool zip64 = false;
};
// 0, -3 (no end record, read failure) or -4 (end record in the first 46 bytes, bad offset).
int16_t LocateDirectory(const File& archive, int64_t offset, int64_t endPos, DirectoryPlace& place);

bool IsZip(const std::string& name, int64_t offset);
// An archive behind bytes of something else, whose stored offsets do not count them (what a
// program with an archive simply appended looks like); found through its directory.
bool IsPrefixedZip(const std::string& name, int64_t offset, int64_t endPos);
int16_t FirstInZip(const std::string& name, int64_t offset, int64_t endPos, ZipEntryRec& rec);
int16_t NextInZip(ZipEntryRec& rec);
int16_t CloseZip(ZipEntryRec& rec);
// The current entry's name as stored (separators as '/', never cut); empty for a closed cursor.
std::string FullEntryName(const ZipEntryRec& rec);
// The current entry in full (sizes, offset with the correction applied, times); nullptr when closed.
const CentralEntry* CurrentCentralEntry(const ZipEntryRec& rec);

int32_t ZipInfo(const std::string& name, int64_t offset, int64_t endPos, ZipReportFunc callback);
int32_t ArchiveSize(const std::string& name);

}  // namespace korvex
