#pragma once
// Where the single-instance socket lives and whom it trusts. The socket is in a folder nobody
// else can write to: $XDG_RUNTIME_DIR when it is the user's own and private, otherwise a folder
// "lumivpro-UID" in the temporary folder, made with mode 0700 and refused when it is someone
// else's or a link. It is named per display, so that sessions on two displays each get a copy.
// The peer at the other end of a connection counts only when it runs as the same user.
#include <string>

#include <sys/types.h>

namespace saver {

// True when `path` is a folder (not a link) owned by `uid` that gives no access to anyone else.
// A folder of `uid`'s that gives some is made private first.
bool MakeFolderPrivate(const std::string& path, uid_t uid);

// The folder for the socket, with its trailing separator; empty when no private folder can be
// had (the program then runs without the single-instance check). `runtimeDir` is
// $XDG_RUNTIME_DIR, `tempDir` the temporary folder.
std::string PrivateSocketFolder(const std::string& runtimeDir, const std::string& tempDir, uid_t uid);

// The display the program runs on, as a file-name part: $DISPLAY, else $WAYLAND_DISPLAY, else
// "none"; characters other than letters, digits, '.', ':', '-' and '_' become '_'.
std::string DisplayKey(const std::string& display, const std::string& waylandDisplay);

// The socket's full path for this process (from its environment); empty when there is no
// private folder.
std::string InstanceSocketPath();

// True when the peer of the connected local socket `fd` runs as `uid` (SO_PEERCRED).
bool PeerHasUid(int fd, uid_t uid);

}  // namespace saver
