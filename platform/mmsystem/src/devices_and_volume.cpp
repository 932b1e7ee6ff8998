// Output device counts and the program's own wave and midi stream volumes.
#include "mixer.h"
#include "mmsystem/mmsystem.h"
#include "synthesizer.h"

namespace mmsystem {
using detail::Mixer;

uint16_t waveOutGetNumDevs() { return Mixer::Get().DeviceCount(); }

// The synthesiser plays through the wave output, so there is a midi device when there is a wave
// device and a General MIDI SoundFont to play with.
uint16_t midiOutGetNumDevs() { return Mixer::Get().DeviceCount() > 0 && !detail::SoundFontPath().empty() ? 1 : 0; }

namespace {

MMRESULT GetVolume(uint16_t device, uint32_t* volume, uint16_t count, uint32_t Mixer::*level) {
  if (device >= count) return MMSYSERR_BADDEVICEID;
  if (!volume) return 11;  // MMSYSERR_INVALPARAM
  *volume = Mixer::Get().Locked([&] { return Mixer::Get().*level; });
  return MMSYSERR_NOERROR;
}

MMRESULT SetVolume(uint16_t device, uint32_t volume, uint16_t count, uint32_t Mixer::*level) {
  if (device >= count) return MMSYSERR_BADDEVICEID;
  Mixer::Get().Locked([&] { Mixer::Get().*level = volume; });
  return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT waveOutGetVolume(uint16_t device, uint32_t* volume) {
  return GetVolume(device, volume, waveOutGetNumDevs(), &Mixer::waveVolume);
}
MMRESULT waveOutSetVolume(uint16_t device, uint32_t volume) {
  return SetVolume(device, volume, waveOutGetNumDevs(), &Mixer::waveVolume);
}
MMRESULT midiOutGetVolume(uint16_t device, uint32_t* volume) {
  return GetVolume(device, volume, midiOutGetNumDevs(), &Mixer::midiVolume);
}
MMRESULT midiOutSetVolume(uint16_t device, uint32_t volume) {
  return SetVolume(device, volume, midiOutGetNumDevs(), &Mixer::midiVolume);
}

}  // namespace mmsystem
