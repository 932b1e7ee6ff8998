/*
 * Asks the dynamic loader which library holds a code address and returns its folder, or an empty
 * path on failure.
 */
#include <kernel/library_folder.h>

#include <dlfcn.h>

namespace kernel {

std::filesystem::path LibraryFolderOf(const void* code) {
  Dl_info self{};
  if (dladdr(code, &self) == 0 || !self.dli_fname) return {};
  std::error_code ec;
  const std::filesystem::path library = std::filesystem::canonical(self.dli_fname, ec);
  return ec ? std::filesystem::path() : library.parent_path();
}

}  // namespace kernel
