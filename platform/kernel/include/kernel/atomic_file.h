#pragma once
// Replacing a file's contents so that it is never lost: the new contents go to a temporary file
// beside it, which is flushed to disk and renamed over the old one only when complete. The old
// file's permissions are kept; a symbolic link is followed, so the link itself stays.
#include <string>
#include <string_view>

namespace kernel {

// True when the file now holds `contents`; on false the previous file is unchanged and no
// temporary file is left behind.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents);

}  // namespace kernel
