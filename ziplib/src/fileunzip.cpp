// FILEUNZIP: walks an archive, picks the entries that match a mask, builds their output paths
// below the target folder and extracts each with UNZIPFILE, stopping at the first failure.
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <user/user.h>

#include "directory.h"
#include "entrypath.h"
#include "extract.h"
#include "layout.h"
#include "output.h"
#include "state.h"

namespace korvex {
namespace {

constexpr uint16_t kEscapeKey = 27;

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

}  // namespace

std::string TargetFolder(const std::string& targetDir) {
  std::string target = targetDir.empty() ? CurrentFolder() : targetDir;
  if (target.back() != '/') target += '/';
  return target;
}

namespace {

std::string NormalisedMask(const std::string& mask) {
  std::string upper = UpperAscii(mask.empty() ? std::string("*.*") : mask);
  std::replace(upper.begin(), upper.end(), '\\', '/');
  return upper;
}

void RemoveCallbacks() {
  LibraryState& s = State();
  s.reportProc = nullptr;
  s.reportFunc = nullptr;
  s.questionFunc = nullptr;
}

// 0 = done (counts), kPassedOver, else the failure code of UNZIPFILE.
int32_t HandleEntry(const ZipEntryRec& rec, int64_t offset, const std::string& mask,
                    const std::string& zipName, const std::string& target) {
  State().currentEntry = rec;
  if (!MatchesMask(UpperAscii(FullEntryName(rec)), mask)) return kPassedOver;
  return ExtractBelowTarget(rec, offset, zipName, target);
}

}  // namespace

int32_t ExtractBelowTarget(const ZipEntryRec& rec, int64_t offset, const std::string& zipName,
                           const std::string& target) {
  return ExtractBelowTarget(rec, CurrentCentralEntry(rec), offset, zipName, target);
}

int32_t ExtractBelowTarget(const ZipEntryRec& rec, const CentralEntry* central, int64_t offset,
                           const std::string& zipName, const std::string& target) {
  LibraryState& s = State();
  s.currentEntry = rec;
  std::string name = central != nullptr ? central->name : FullEntryName(rec);
  // The directory's own offset: the record's 32 bits cannot hold one past 4 GB (ZIP64).
  uint64_t stored = central != nullptr ? central->headerOffset : static_cast<uint32_t>(rec.HeaderOffset);
  int64_t headerOffset = static_cast<int64_t>(stored) + offset;
  bool recurse = s.recurseDirs != 0;
  if (!recurse && IsFolderEntryName(name)) return 0;
  std::optional<std::string> below = EntryPathBelowTarget(name, recurse);
  if (!below) return kPassedOver;
  // A name the system would read otherwise (a NUL inside it) is never opened.
  OutputPath out = OutputPath::Below(target, *below);
  if (out.Refused()) return kPassedOver;
  user::SetCursor(s.waitCursor);
  int16_t result = UnzipEntry(zipName, out, headerOffset, 0, kEscapeKey, central);
  user::SetCursor(s.arrowCursor);
  // UNZIPFILE's 1 (an invalid deflate block header) would read as a count of one entry here;
  // it is reported as the corrupt data it is.
  return result == KORVEX_E_BAD_BLOCK_HEADER ? KORVEX_E_BAD_DATA : result;
}

int32_t FileUnzip(int64_t offset, int64_t endPos, const std::string& mask, const std::string& zipName,
                  const std::string& targetDir, ZipReportFunc report, ZipQuestionFunc question) {
  if (zipName.empty()) return KORVEX_E_NO_NAME;
  int32_t count = 0;
  LibraryState& s = State();
  s.reportFunc = nullptr;
  std::string target = TargetFolder(targetDir);
  std::string upperMask = NormalisedMask(mask);
  if (!IsZip(zipName, offset) && !IsPrefixedZip(zipName, offset, endPos)) return KORVEX_E_NOT_ZIP;
  // Entries that share bytes are refused before anything is written.
  if (CheckLayout(zipName, offset, endPos).found) return KORVEX_E_BAD_DATA;
  s.reportFunc = report;
  s.questionFunc = question;

  ZipEntryRec rec{};
  for (int16_t r = FirstInZip(zipName, offset, endPos, rec); r == KORVEX_OK; r = NextInZip(rec)) {
    int32_t result = HandleEntry(rec, offset, upperMask, zipName, target);
    if (result == 0) {
      ++count;
    } else if (result != kPassedOver) {
      CloseZip(rec);
      return result;
    }
  }
  CloseZip(rec);
  ClearCurrentEntry();
  RemoveCallbacks();
  return count;
}

}  // namespace korvex
