#pragma once
// The program's modes with windows (the show, the setup window, a screen saver host's window)
// live in a library of their own, liblumivpro_windows.so, which the program loads only when it
// opens a window. The commands that answer on the terminal (--help, --version, --check) thus
// start without the window system's, the pictures' and the sound's libraries, which take most
// of the program's memory.

// The library's entry: the windowed program, as main would run it. Returns its exit code.
extern "C" int lumivpro_run_windowed(int argc, char** argv);

namespace saver {

inline constexpr const char* kWindowedLibrary = "liblumivpro_windows.so";
inline constexpr const char* kWindowedEntry = "lumivpro_run_windowed";

// Loads the library from the folder of the program's own libraries and runs its entry. When it cannot be
// loaded, says why on standard error and returns 1.
int RunWindowed(int argc, char** argv);

}  // namespace saver
