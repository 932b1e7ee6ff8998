/*
 * Settles which copy owns the sound with a lock that is tried once, without waiting. The open
 * descriptor holds it, and any failure leaves `fd_` at -1, meaning not owned.
 */
#include "sound_owner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace saver {

SoundOwnerLock::SoundOwnerLock(const std::string& path) {
  // No link followed: in /tmp another user could have put one there.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

SoundOwnerLock::~SoundOwnerLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool TakeSoundOwnership() {
  // Built on the first call; later calls repeat that answer, even if the owner has ended since.
  static const SoundOwnerLock lock([] {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::string(runtime) + "/lumivpro-sound.lock";
    return "/tmp/lumivpro-sound-" + std::to_string(::getuid()) + ".lock";
  }());
  return lock.owned();
}

}  // namespace saver
