/*
 * Cuts stored entry names into output paths and tests them against masks, with no file access and
 * no kept state. EntryPathBelowTarget splits the name into components, refuses the whole name if
 * one is "..", then returns the last component or rejoins the useful ones. The path and the mask
 * test both rely on IsFolderEntryName.
 */
#include "entrypath.h"

#include <vector>

namespace korvex {
namespace {

bool IsSeparator(char ch) { return ch == '/' || ch == '\\'; }

bool HasDrivePrefix(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The result has at least one element, even for an empty name, so the caller may use back().
// "a//b/" gives "a", "", "b", "".
std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) {
      parts.push_back(name.substr(start));
      return parts;
    }
    parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
}

std::string AfterFirstDot(const std::string& text) {
  size_t dot = text.find('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

}  // namespace

bool IsFolderEntryName(const std::string& name) { return !name.empty() && IsSeparator(name.back()); }

std::optional<std::string> EntryPathBelowTarget(const std::string& name, bool recurse) {
  std::string rest = HasDrivePrefix(name) ? name.substr(2) : name;
  std::vector<std::string> parts = Components(rest);
  for (const std::string& part : parts) {
    if (part == "..") return std::nullopt;
  }
  // Taken from the name itself, since the join below drops the empty last component that marks a
  // folder.
  bool folder = IsFolderEntryName(name);
  std::string path;
  if (!recurse) {
    // Everything up to the last separator (or drive colon) goes; the file lands in the target.
    std::string leaf = parts.back();
    size_t colon = leaf.rfind(':');
    if (colon != std::string::npos) leaf = leaf.substr(colon + 1);
    return leaf == "." ? std::string() : leaf;
  }
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (!path.empty()) path += '/';
    path += part;
  }
  // A name such as "/" leaves the path empty; adding '/' would turn it into the root.
  if (folder && !path.empty()) path += '/';
  return path;
}

std::string UpperAscii(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

bool MatchesMask(const std::string& upperName, const std::string& upperMask) {
  if (upperMask == "*.*") return true;
  if (IsFolderEntryName(upperName)) return true;
  // "*.GZ" does not match "A.TAR.GZ", because "TAR.GZ" is compared with "GZ".
  if (!upperMask.empty() && upperMask[0] == '*') return AfterFirstDot(upperName) == AfterFirstDot(upperMask);
  return upperName == upperMask;
}

}  // namespace korvex
