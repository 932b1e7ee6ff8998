#pragma once
// Paths: the program folder, BuildPath and the test for a path that names no file.
// The separator is '/'; a folder that already ends with '/' (or with the backslash of a folder
// written on Windows) gets none added.
#include <string>

namespace saver {

inline constexpr char kSeparator = '/';

// Joins a folder and a name with exactly one separator; two empty texts give a lone "/".
std::string BuildPath(const std::string& folder, const std::string& name);
// True for the empty path and the lone separator, which callers treat as naming no file.
bool NamesNoFile(const std::string& path);
// Appends the separator when the folder does not end with one.
std::string WithTrailingSeparator(std::string folder);

// The program folder: the executable's folder when it is writable (a portable copy), otherwise
// $XDG_CONFIG_HOME/lumivpro/ (default ~/.config/lumivpro/), created on first use. Always ends
// with the separator. `executable` is the program file's path (empty: /proc/self/exe). With
// `create` false the per-user folder is named but not made (for commands that write nothing).
std::string FindProgramFolder(const std::string& executable = {}, bool create = true);

// The demo show that comes with the program: <prefix>/share/lumivpro/demo/Demo.lvd for a
// program installed in <prefix>/bin, or demo/Demo.lvd beside bin/ in a build tree. Empty when
// neither is there. `executable` as for FindProgramFolder.
std::string FindDemoShow(const std::string& executable = {});

}  // namespace saver
