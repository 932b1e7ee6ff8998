/*
 * Works out the path of a per-user, per-display local socket and checks which user is at the other
 * end of a connection. InstanceSocketPath reads the environment, gets a folder from
 * PrivateSocketFolder and appends the display's key. Failure travels up as an empty string, so
 * callers must test for it before using the path. PeerHasUid stands apart and needs a socket that
 * is already connected.
 */
#include <app/instance_name.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace saver {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The runtime folder is the session's: a link to it is fine, but it must be ours and private.
bool isPrivateRuntimeFolder(const std::string& path, uid_t uid) {
  // Relative paths are refused. The mask 077 covers all group and other permissions, so 0700
  // passes and 0750 does not.
  struct stat info{};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == uid && (info.st_mode & 077) == 0;
}

}  // namespace

bool MakeFolderPrivate(const std::string& path, uid_t uid) {
  // Opened without following a link, and checked and changed on the descriptor, so the name
  // cannot be swapped for something else in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid;
  // Mode 0755 leaves 055 under the mask and is reduced to 0700; a folder already closed to others
  // is not touched.
  if (ok && (info.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

std::string PrivateSocketFolder(const std::string& runtimeDir, const std::string& tempDir, uid_t uid) {
  if (isPrivateRuntimeFolder(runtimeDir, uid)) return withSlash(runtimeDir);
  std::string folder = withSlash(tempDir.empty() ? "/tmp" : tempDir) + "lumivpro-" + std::to_string(uid);
  // A folder left by an earlier run is expected, so EEXIST goes on. Its owner and mode are checked
  // next.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return MakeFolderPrivate(folder, uid) ? withSlash(folder) : std::string{};
}

std::string DisplayKey(const std::string& display, const std::string& waylandDisplay) {
  std::string key = !display.empty() ? display : !waylandDisplay.empty() ? waylandDisplay : "none";
  // Replacing '/' keeps the key a single name: ":0" stays as it is, "/tmp/wl-1" becomes
  // "_tmp_wl-1".
  for (char& c : key) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == ':' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return key;
}

std::string InstanceSocketPath() {
  std::string folder = PrivateSocketFolder(environment("XDG_RUNTIME_DIR"), environment("TMPDIR"), ::getuid());
  if (folder.empty()) return {};
  return folder + "lumivpro-" + DisplayKey(environment("DISPLAY"), environment("WAYLAND_DISPLAY")) + ".socket";
}

bool PeerHasUid(int fd, uid_t uid) {
  struct ucred peer{};
  socklen_t size = sizeof peer;
  // The kernel supplies these credentials, not the peer's own messages. A failed or short answer
  // counts as a mismatch.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
  return peer.uid == uid;
}

}  // namespace saver
