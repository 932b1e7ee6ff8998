#pragma once
// Replacing a file's contents so that it is never lost: the new contents go to a temporary file
// beside it, which is flushed to disk and renamed over the old one only when complete. A symbolic
// link is followed, so the link itself stays.
#include <string>
#include <string_view>

namespace kernel {

// The permissions the file ends with.
enum class FileAccess {
  Keep,       // those the old file had; a new file gets 0666 less the umask
  OwnerOnly,  // 0600 whatever the old file had, for files that hold secrets; never wider on the way
};

// True when the file now holds `contents`; on false the previous file is unchanged and no
// temporary file is left behind.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents, FileAccess access = FileAccess::Keep);

}  // namespace kernel
