// The program's half with windows, loaded on demand.
#include "windowed_program.h"

#include <kernel/library_folder.h>

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace saver {
namespace {

// Beside this library, wherever the loader found it for the program: in the program's ../lib,
// installed or in the build tree.
std::filesystem::path windowedLibraryPath() {
  const std::filesystem::path folder = kernel::LibraryFolderOf(reinterpret_cast<const void*>(&RunWindowed));
  return folder.empty() ? std::filesystem::path(kWindowedLibrary)  // then the loader's own search
                        : folder / kWindowedLibrary;
}

}  // namespace

int RunWindowed(int argc, char** argv) {
  const std::string path = windowedLibraryPath().string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    std::cerr << "lumivpro: cannot load " << path << ": " << (why ? why : "unknown error") << "\n";
    return 1;
  }
  // The library stays loaded until the process ends: its code runs until then.
  auto* entry = reinterpret_cast<int (*)(int, char**)>(dlsym(library, kWindowedEntry));
  if (!entry) {
    std::cerr << "lumivpro: " << path << " has no " << kWindowedEntry << "\n";
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace saver
