#include "masks.h"

namespace korvex_host {
namespace {

// Matches a set at mask[m] (just after '[') against c; sets `end` past the closing ']'.
// A set without its closing ']' is taken as a literal '['.
bool SetMatches(const std::string& mask, size_t m, char c, size_t& end, bool& literal) {
  size_t i = m;
  bool negate = i < mask.size() && (mask[i] == '!' || mask[i] == '^');
  if (negate) ++i;
  bool found = false;
  bool first = true;
  for (; i < mask.size() && (first || mask[i] != ']'); first = false) {
    char lo = mask[i];
    if (lo == '\\' && i + 1 < mask.size()) lo = mask[++i];
    char hi = lo;
    if (i + 2 < mask.size() && mask[i + 1] == '-' && mask[i + 2] != ']') {
      hi = mask[i + 2];
      i += 2;
    }
    if (static_cast<unsigned char>(lo) <= static_cast<unsigned char>(c) &&
        static_cast<unsigned char>(c) <= static_cast<unsigned char>(hi))
      found = true;
    ++i;
  }
  if (i >= mask.size()) {
    literal = true;
    return c == '[';
  }
  literal = false;
  end = i + 1;
  return found != negate;
}

// Whether the mask element at m matches c; `next` is the position after the element.
bool ElementMatches(const std::string& mask, size_t m, char c, size_t& next) {
  char p = mask[m];
  if (p == '?') {
    next = m + 1;
    return true;
  }
  if (p == '[') {
    bool literal = false;
    bool ok = SetMatches(mask, m + 1, c, next, literal);
    if (literal) next = m + 1;
    return ok;
  }
  if (p == '\\' && m + 1 < mask.size()) p = mask[++m];
  next = m + 1;
  return p == c;
}

// The usual glob walk with one backtracking point (the last star), linear in practice.
bool Match(const std::string& mask, const std::string& name) {
  size_t m = 0, n = 0, starMask = std::string::npos, starName = 0;
  while (n < name.size()) {
    size_t next = 0;
    if (m < mask.size() && mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      starMask = m;
      starName = n;
    } else if (m < mask.size() && ElementMatches(mask, m, name[n], next)) {
      m = next;
      ++n;
    } else if (starMask != std::string::npos) {
      m = starMask;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(const std::string& mask, const std::string& name) { return Match(mask, name); }

bool Selection::Selects(const std::string& name) {
  if (used.size() != include.size()) used.assign(include.size(), false);
  bool in = include.empty();
  for (size_t i = 0; i < include.size(); ++i) {
    if (MaskMatches(include[i], name)) {
      used[i] = true;
      in = true;
    }
  }
  if (!in) return false;
  for (const std::string& mask : exclude) {
    if (MaskMatches(mask, name)) return false;
  }
  return true;
}

}  // namespace korvex_host
