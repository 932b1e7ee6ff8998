#pragma once
// The modes with windows need a display. Without one, the program says so in one line and ends
// with status 1, instead of letting the window system's start-up abort it.
#include <string>

namespace saver {

inline constexpr const char* kNoDisplayMessage = "no display: set DISPLAY or start it from a desktop session";

// True when the environment names a display, or a window-system platform that needs none
// (QT_QPA_PLATFORM=offscreen and the like).
bool DisplayNamed(const std::string& qtPlatform, const std::string& display, const std::string& waylandDisplay);
// The same for this process's environment.
bool DisplayNamed();

// While it lives, a display that is named but cannot be reached also ends the program with the
// line and status 1 (the window system's start-up reports it as a fatal error).
class NoDisplayGuard {
public:
  NoDisplayGuard();
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

}  // namespace saver
