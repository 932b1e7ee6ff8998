#pragma once
// Tests that copy a program into a folder of their own give it the build's libraries in the
// folder's lib, as an install lays them out (the program looks for them in ../lib only).
#include <filesystem>
#include <set>
#include <string>

namespace lumi::test {

// Links every library of the build into `lib`, except those named in `leftOut` (which the test
// copies, or leaves missing, itself).
inline void LinkBuildLibraries(const std::filesystem::path& lib, const std::set<std::string>& leftOut) {
  std::filesystem::create_directories(lib);
  for (const auto& entry : std::filesystem::directory_iterator(LUMI_BINARY_DIR "/lib")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".so") && !leftOut.count(name)) std::filesystem::create_symlink(entry.path(), lib / name);
  }
}

}  // namespace lumi::test
