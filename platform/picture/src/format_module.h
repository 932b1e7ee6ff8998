#pragma once
// Decoders whose libraries are heavy (libheif with its HEVC and AV1 codecs, libtiff with its
// compressors, libwebp) live in modules of their own beside liblumi_picture.so, loaded the first
// time a file of their format is decoded: a show of JPEGs then starts without mapping, relocating
// and initialising any of them. The registry lists a stand-in entry for each such format
// (module_formats.cpp) that recognises the signature here and hands the work to the module.
//
// A module exports one C function, kModuleEntry, returning its FormatEntry. It stays loaded until
// the process ends, so the entry's functions stay valid.
#include "decoder.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace picture {

inline constexpr const char* kModuleEntry = "lumi_picture_format_entry";
using ModuleEntryFn = const FormatEntry* (*)();

class FormatModule {
public:
  // `format` is the FormatEntry name the module must return; `file` its file name.
  // constexpr: the registry's entries may be used while other files' statics are made.
  constexpr FormatModule(std::string_view format, std::string_view file) : format_(format), file_(file) {}
  FormatModule(const FormatModule&) = delete;
  FormatModule& operator=(const FormatModule&) = delete;

  // The module's entry, loading it on the first call from any thread; null when it cannot be
  // loaded (asked again, it answers the same without trying again).
  const FormatEntry* TryEntry();
  // The same, or 20013 naming the module and why it did not load.
  const FormatEntry& Entry();

private:
  void Load();

  std::string_view format_;
  std::string_view file_;
  std::once_flag once_;
  const FormatEntry* entry_ = nullptr;
  // Optional, so that an empty one is a constant every compiler can make before any code runs.
  std::optional<std::string> failure_;
};

// The folder the modules are loaded from: the one liblumi_picture.so itself was loaded from.
std::filesystem::path ModuleFolder();

}  // namespace picture
