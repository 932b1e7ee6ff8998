// Paths and the program folder.
#include <app/paths.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace saver {
namespace fs = std::filesystem;

namespace {

// An empty folder does not count as ending in a separator, so BuildPath("", "a.lvd") gives
// "/a.lvd", a path from the root.
bool endsWithSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == kSeparator || folder.back() == '\\');
}

std::string executablePath() {
  std::error_code ec;
  auto path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string{} : path.string();
}

// A relative or empty XDG_CONFIG_HOME is ignored. Without a usable HOME either, the folder is
// "/tmp/.config/lumivpro/".
std::string userFolder(bool create) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  std::string folder = WithTrailingSeparator(base) + "lumivpro";
  std::error_code ec;
  // The error is dropped and the path is returned all the same, so callers cannot take the folder
  // to exist.
  if (create) fs::create_directories(folder, ec);
  return WithTrailingSeparator(folder);
}

}  // namespace

std::string BuildPath(const std::string& folder, const std::string& name) {
  if (endsWithSeparator(folder)) return folder + name;
  return folder + kSeparator + name;
}

bool NamesNoFile(const std::string& path) {
  return path.empty() || path == std::string(1, kSeparator);
}

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
  return folder;
}

std::string FindProgramFolder(const std::string& executable, bool create) {
  std::string program = executable.empty() ? executablePath() : executable;
  if (!program.empty()) {
    fs::path folder = fs::path(program).parent_path();
    // A bare name such as "lumivpro" has an empty parent and so leads to the per-user folder.
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) return WithTrailingSeparator(folder.string());
  }
  return userFolder(create);
}

std::string FindDemoShow(const std::string& executable) {
  std::string program = executable.empty() ? executablePath() : executable;
  if (program.empty()) return {};
  // Two steps up from the file: "/opt/x/bin/lumivpro" gives the prefix "/opt/x".
  const fs::path prefix = fs::path(program).parent_path().parent_path();
  for (const fs::path& demo : {prefix / "share/lumivpro/demo/Demo.lvd", prefix / "demo/Demo.lvd"}) {
    // With an error code, a place that cannot be examined counts as absent instead of throwing,
    // and the next one is tried.
    std::error_code ec;
    if (fs::is_regular_file(demo, ec)) return demo.lexically_normal().string();
  }
  return {};
}

}  // namespace saver
