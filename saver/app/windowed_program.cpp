// The program's half with windows, loaded on demand.
#include "windowed_program.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace saver {
namespace {

// Beside the program's own libraries: ../lib from the real program file, which is what the
// program's run path names too (also when it is started through a link).
std::filesystem::path windowedLibraryPath() {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return kWindowedLibrary;  // then the loader's own search
  return program.parent_path().parent_path() / "lib" / kWindowedLibrary;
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
