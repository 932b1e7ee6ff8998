#pragma once
// The part of an output path that comes from an entry name, and the mask test.
#include <optional>
#include <string>

namespace korvex {

// The entry name as a path below the target folder: separators as '/', no leading separators,
// no drive prefix, no empty or "." components; a folder entry keeps its closing '/'. Without
// recursion only the last component is kept. Empty (nullopt) for a name with a ".." component,
// which would lead out of the target. `isFolderEntry` tells whether the name ends in a separator.
std::optional<std::string> EntryPathBelowTarget(const std::string& name, bool recurse);
bool IsFolderEntryName(const std::string& name);

// Both in capitals. "*.*" matches everything, a folder entry always matches, "*.EXT" compares
// the text after the first dot, and any other mask must equal the whole stored name.
bool MatchesMask(const std::string& upperName, const std::string& upperMask);
std::string UpperAscii(std::string text);

}  // namespace korvex
