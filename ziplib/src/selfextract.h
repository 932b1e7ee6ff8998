#pragma once
// Self-extracting files: stub, 01 04, archive, 01 04, 377-byte trailer.
#include <cstdint>
#include <string>

#include "korvex.h"

namespace korvex {

int32_t MakeSelfExtract(const std::string& stubName, const std::string& zipName,
                        const std::string& outName, const uint8_t* userData);
bool IsSelfExtract(const std::string& fileName, SelfExtractTrailer& trailer);
int32_t ExtractZipFromSelf(const std::string& selfName, const std::string& zipName);
int32_t UnzipSelf(const std::string& selfName, const std::string& targetDir, ZipReportFunc report,
                  ZipQuestionFunc question);
// SelfName with its extension replaced by ".ZIP".
std::string DefaultZipName(const std::string& selfName);

}  // namespace korvex
