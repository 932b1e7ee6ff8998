#pragma once
// The layout check made before anything of an archive is written: every entry's local header and
// data, and the central directory, must each have bytes of their own. Entries that share a local
// header or whose data overlaps let a small archive stand for any amount of output.
#include <cstdint>
#include <string>

namespace korvex {

struct LayoutFault {
  bool found = false;
  std::string name;    // the entry (as stored) that overlaps an earlier one
  std::string other;   // the one it overlaps, or "" for the central directory
};

// Offset and EndPos as for FILEUNZIP; header offsets get Offset added, as extraction adds it.
LayoutFault CheckLayout(const std::string& zipName, int64_t offset, int64_t endPos);

}  // namespace korvex
