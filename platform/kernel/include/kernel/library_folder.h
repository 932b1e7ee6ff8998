#pragma once
// Where a loaded library lies, so that it can load what is installed beside it.
#include <filesystem>

namespace kernel {

// The folder of the library (or program) whose code holds `code`, links resolved; empty when the
// loader cannot tell.
std::filesystem::path LibraryFolderOf(const void* code);

}  // namespace kernel
