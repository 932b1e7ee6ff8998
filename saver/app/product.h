#pragma once
// The product title: program title, default message-box title, the settings file's section
// name, and the word spliced into several messages.
namespace saver {

inline constexpr const char* kProductTitle = "Lumivane Pro";
inline constexpr const char* kSettingsFileName = "lumivpro.ini";
inline constexpr const char* kHelpFileName = "lumivpro.hlp";
inline constexpr const char* kDefaultDataFileName = "Slidedat.lvd";
// The name WriteShow falls back to when the current data file names no file.
inline constexpr const char* kFallbackDataFileName = "SLIDEDAT.LVD";

}  // namespace saver
