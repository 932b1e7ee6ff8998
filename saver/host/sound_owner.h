#pragma once
// A host runs one copy of the program per monitor. One of them owns the sound: it plays the
// show's waves and music and takes over (and puts back) the system volumes; the others show
// the pictures in silence. Two copies that both took over the volumes would put them back
// wrongly (the second one finds the first one's levels), and two would play the music twice.
#include <string>

namespace saver {

// A lock on a file of the user's own, held while the object lives.
class SoundOwnerLock {
public:
  explicit SoundOwnerLock(const std::string& path);
  ~SoundOwnerLock();
  SoundOwnerLock(const SoundOwnerLock&) = delete;
  SoundOwnerLock& operator=(const SoundOwnerLock&) = delete;
  bool owned() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// True when this process owns the sound (decided once, held until the process ends): the lock
// file is lumivpro-sound.lock in $XDG_RUNTIME_DIR, else one named by the user id in /tmp.
bool TakeSoundOwnership();

}  // namespace saver
