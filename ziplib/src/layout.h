#pragma once
// The layout check made before anything of an archive is written: every entry's local header and
// data, and the central directory, must each have bytes of their own. Entries that share a local
// header or whose data overlaps let a small archive stand for any amount of output.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

struct LayoutFault {
  bool found = false;
  std::string name;    // the entry (as stored) that overlaps an earlier one
  std::string other;   // the one it overlaps, or "" for the central directory
};

// The bytes one part of an archive takes: an entry's local header and data, or (entry npos) the
// central directory with its end records.
struct LayoutSpan {
  uint64_t start, end;
  size_t entry;
};
inline constexpr size_t kDirectorySpan = SIZE_MAX;
struct Overlap {
  size_t entry;  // the later of the two
  size_t other;  // the one it overlaps, kDirectorySpan for the directory
};
std::optional<Overlap> FindOverlap(std::vector<LayoutSpan> spans);

// Offset and EndPos as for FILEUNZIP; header offsets get Offset added, as extraction adds it.
LayoutFault CheckLayout(const std::string& zipName, int64_t offset, int64_t endPos);

}  // namespace korvex
