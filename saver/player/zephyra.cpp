/*
 * Forwards effect and text calls to a shared library that is opened on first use, so constructing
 * the object touches no library. Each public call first runs Load(), which walks the candidate
 * paths in order and stores two function pointers, then throws if the pointer it needs is null.
 * The result of that one attempt, good or bad, stays for the life of the object.
 */
#include "zephyra.h"

#include <forms/runtime_error.h>

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace saver {
namespace {

constexpr int kErrorLoadingLibrary = 48;
constexpr const char* kLibraryName = "libzephyra2.so";

// A program at /opt/s/bin/player gives /opt/s/lib/libzephyra2.so, then /opt/s/bin/libzephyra2.so,
// then the bare name. If the link cannot be read, only the bare name is left.
std::vector<std::string> Candidates() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  std::vector<std::string> paths;
  if (!error) {
    std::filesystem::path folder = program.parent_path();
    paths.push_back((folder / ".." / "lib" / kLibraryName).lexically_normal().string());
    paths.push_back((folder / kLibraryName).string());
  }
  paths.push_back(kLibraryName);  // the library path
  return paths;
}

}  // namespace

Zephyra& Zephyra::Get() {
  static Zephyra library;
  return library;
}

Zephyra::Zephyra() : candidates_(Candidates()) {}
Zephyra::Zephyra(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

void Zephyra::Load() {
  if (tried_) return;
  // Set before the attempt, so a failure is not retried by later calls.
  tried_ = true;
  for (const std::string& path : candidates_) {
    // Only paths with a slash are checked on disk; a bare name must reach dlopen, which does its
    // own search.
    if (path.find('/') != std::string::npos && !std::filesystem::exists(path)) continue;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) break;
    loadError_ = dlerror();
  }
  if (!handle_) {
    if (loadError_.empty()) loadError_ = std::string(kLibraryName) + " was not found";
    return;
  }
  doEffect_ = reinterpret_cast<ZephyraDoEffectFn>(dlsym(handle_, "DOEFFECT"));
  floatText_ = reinterpret_cast<ZephyraFloatTextFn>(dlsym(handle_, "FLOATTEXT"));
  // Clears the message of any earlier candidate that failed. With one name missing, the other
  // function still works.
  loadError_ = doEffect_ && floatText_ ? "" : "DOEFFECT or FLOATTEXT is missing from the effects library";
}

void Zephyra::Require() {
  Load();
  if (!doEffect_) throw forms::RuntimeError(kErrorLoadingLibrary, loadError_);
}

int16_t Zephyra::DoEffect(uint16_t hdcDest, int16_t xDest, int16_t yDest, int16_t width, int16_t height,
                          uint16_t hdcSrc, int16_t xSrc, int16_t ySrc, int16_t effect, int16_t delay, int16_t grain) {
  Load();
  if (!doEffect_) throw forms::RuntimeError(kErrorLoadingLibrary, loadError_);
  return doEffect_(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, effect, delay, grain);
}

int32_t Zephyra::FloatText(uint16_t hdc, int16_t xStart, int16_t yStart, int16_t xEnd, int16_t yEnd, const char* text,
                           const char* faceName, int16_t fontHeight, uint32_t textColor, int16_t boxStyle,
                           int16_t shadow, int16_t pause, double angle) {
  Load();
  if (!floatText_) throw forms::RuntimeError(kErrorLoadingLibrary, loadError_);
  return floatText_(hdc, xStart, yStart, xEnd, yEnd, text, faceName, fontHeight, textColor, boxStyle, shadow, pause,
                    angle);
}

}  // namespace saver
