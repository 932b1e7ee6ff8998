#pragma once
// Extraction of one entry (UNZIPFILE) and of the matching entries of an archive (FILEUNZIP).
#include <cstdint>
#include <string>

#include "korvex.h"
#include "output.h"

namespace korvex {

int16_t UnzipEntry(const std::string& zipName, const OutputPath& out, int64_t headerOffset,
                   uint16_t wnd, uint16_t id);
int32_t FileUnzip(int64_t offset, int64_t endPos, const std::string& mask, const std::string& zipName,
                  const std::string& targetDir, ZipReportFunc report, ZipQuestionFunc question);

// The tick count of the start of the last message pump (0 before the first).
uint32_t LastPumpTick();

}  // namespace korvex
