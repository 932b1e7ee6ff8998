#pragma once
// Extraction of one entry (UNZIPFILE) and of the matching entries of an archive (FILEUNZIP).
#include <climits>
#include <cstdint>
#include <string>

#include "central.h"
#include "file.h"
#include "korvex.h"
#include "output.h"

namespace korvex {

// `central`, when the caller walked the directory, is the entry's directory record: it gives
// the sizes and CRC that a local header defers to a data descriptor, and a file time.
int16_t UnzipEntry(const std::string& zipName, const OutputPath& out, int64_t headerOffset,
                   uint16_t wnd, uint16_t id, const CentralEntry* central = nullptr);
// UNZIPFILE without an output: the entry is decoded and checked against its CRC and sizes, and
// the decoded bytes are dropped. The same callbacks and codes as UNZIPFILE.
// `archive` stays mapped across the entries of a test.
int16_t TestEntry(const MappedFile& archive, int64_t headerOffset, uint16_t wnd, uint16_t id,
                  const CentralEntry* central = nullptr);

// FILEUNZIP's answer for an entry that is passed over (UNZIPFILE's own codes include 1).
inline constexpr int32_t kPassedOver = INT32_MIN;
// One entry of an open walk (`rec` as the walk filled it) extracted below `target` (a folder
// with its closing '/') as FILEUNZIP extracts it: 0 done, kPassedOver for a name that must not
// be used (a ".." component, a NUL), else UNZIPFILE's code (an invalid block header as -4).
int32_t ExtractBelowTarget(const ZipEntryRec& rec, int64_t offset, const std::string& zipName,
                           const std::string& target);
// The same for an entry whose directory record the caller holds (`central`, may be null): for
// callers that extract entries away from the walk that found them, on other threads.
int32_t ExtractBelowTarget(const ZipEntryRec& rec, const CentralEntry* central, int64_t offset,
                           const std::string& zipName, const std::string& target);
// TargetDir with its closing '/', the current folder when empty.
std::string TargetFolder(const std::string& targetDir);
int32_t FileUnzip(int64_t offset, int64_t endPos, const std::string& mask, const std::string& zipName,
                  const std::string& targetDir, ZipReportFunc report, ZipQuestionFunc question);

// The tick count of the start of the last message pump (0 before the first).
uint32_t LastPumpTick();

}  // namespace korvex
