// Loading a decoder module beside this library.
#include "format_module.h"

#include <kernel/library_folder.h>

#include <dlfcn.h>

#include <string_view>

namespace picture {

std::filesystem::path ModuleFolder() { return kernel::LibraryFolderOf(reinterpret_cast<const void*>(&ModuleFolder)); }

void FormatModule::Load() {
  const std::filesystem::path folder = ModuleFolder();
  // Without a known folder the bare file name goes to dlopen, which then searches its usual
  // library paths.
  const std::string path = (folder.empty() ? std::filesystem::path(file_) : folder / file_).string();
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a decode; RTLD_LOCAL
  // keeps the module's symbols out of later lookups by other libraries.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror names the file itself, usually first: it is said once.
    const char* error = dlerror();
    std::string_view why = error ? error : "unknown error";
    if (why.starts_with(path + ": ")) why.remove_prefix(path.size() + 2);
    failure_ = "cannot load the decoder module " + path + ": " + std::string(why);
    return;
  }
  auto entry = reinterpret_cast<ModuleEntryFn>(dlsym(library, kModuleEntry));
  const FormatEntry* found = entry ? entry() : nullptr;
  // The entry lives inside the module, so it is kept in entry_ only once it passes; after dlclose
  // the pointer would dangle.
  if (!found || found->name != format_ || !found->sniff || !found->decode) {
    failure_ = "the decoder module " + path + " is not the " + std::string(format_) + " decoder";
    dlclose(library);
    return;
  }
  entry_ = found;
}

const FormatEntry* FormatModule::TryEntry() {
  // A Load that returns after a failure still completes once_, so later calls get null without
  // another dlopen.
  std::call_once(once_, [this] { Load(); });
  return entry_;
}

const FormatEntry& FormatModule::Entry() {
  if (const FormatEntry* entry = TryEntry()) return *entry;
  Fail(error::kUnsupportedType, std::string(format_) + ": " + failure_.value_or(""));
}

}  // namespace picture
