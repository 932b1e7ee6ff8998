#pragma once
// Private profile files ("name.ini") with the semantics programs have always relied on:
// section and key names match without regard to letter case and surrounding blanks, the first
// match wins, values lose their surrounding blanks (and one pair of enclosing quotes), a missing
// file, section or key yields the default, and CR LF and LF files read alike.
//
// A write rewrites the file with every other line kept as it was (comments, other sections,
// unknown keys, the file's line endings), into a temporary file beside it that is renamed over
// the old one only when complete, so a write that fails leaves the previous file intact.
#include <kernel/atomic_file.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// The value, cut to bufferSize - 1 characters as a caller's buffer of that size would hold it.
// The default loses its trailing blanks. A bufferSize of 0 gives the empty text.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::string& file);

// Sets `key` to `value` in `section`, adding the section at the end and the key at the end of
// its section when they are missing. No value removes the key; no key removes the whole
// section. Line breaks in a key or value would split the line into others, so they are written
// as blanks. Returns false when the file could not be written (the old one is then unchanged).
// `access` gives the permissions the file ends with (see ReplaceFileAtomically).
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file,
                               FileAccess access = FileAccess::Keep);

}  // namespace kernel
