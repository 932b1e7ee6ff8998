// Sound devices and volumes at start and at the end.
#include <app/state.h>
#include <app/volumes.h>

#ifdef LUMI_HAVE_MMSYSTEM
#include <mmsystem/mmsystem.h>
#endif

namespace saver {
namespace {

// Takes the wide type so that an out-of-range setting is seen here, before packed would cut it to
// 32 bits.
bool isLevel(int64_t level) { return level >= 0 && level <= 0xFFFF; }

#ifdef LUMI_HAVE_MMSYSTEM
// Left goes in the low half and right in the high half: left 0x1234 and right 0xABCD give
// 0xABCD1234.
uint32_t packed(int64_t left, int64_t right) { return uint32_t(right) << 16 | uint32_t(left); }
#endif

}  // namespace

void SetWaveVolume(int64_t left, int64_t right) {
  // One bad channel drops the whole call, so the two sides never change separately.
  if (!isLevel(left) || !isLevel(right)) return;
#ifdef LUMI_HAVE_MMSYSTEM
  mmsystem::waveOutSetVolume(0, packed(left, right));
#endif
}

void SetMidiVolume(int64_t left, int64_t right) {
  if (!isLevel(left) || !isLevel(right)) return;
#ifdef LUMI_HAVE_MMSYSTEM
  mmsystem::midiOutSetVolume(0, packed(left, right));
#endif
}

void TakeOverVolumes(ProgramState& state) {
  SoundDevices& d = state.sound;
  // Clearing first keeps levels from an earlier call from being restored when a device can no
  // longer be read.
  d = SoundDevices{};
#ifdef LUMI_HAVE_MMSYSTEM
  d.wavePresent = mmsystem::waveOutGetNumDevs() > 0;
  d.midiPresent = mmsystem::midiOutGetNumDevs() > 0;
  uint32_t volume = 0;
  d.waveVolumeReadable = mmsystem::waveOutGetVolume(0, &volume) == mmsystem::MMSYSERR_NOERROR;
  if (d.waveVolumeReadable) {
    d.waveLeft = uint16_t(volume);
    d.waveRight = uint16_t(volume >> 16);
    // The level is changed only after the old one was read, so there is a value to put back.
    if (state.settings.WaveVol != 0) SetWaveVolume(state.settings.WaveVol, state.settings.WaveVol);
  }
  volume = 0;
  d.midiVolumeReadable = mmsystem::midiOutGetVolume(0, &volume) == mmsystem::MMSYSERR_NOERROR;
  if (d.midiVolumeReadable) {
    d.midiLeft = uint16_t(volume);
    d.midiRight = uint16_t(volume >> 16);
    if (state.settings.MidiVol != 0) SetMidiVolume(state.settings.MidiVol, state.settings.MidiVol);
  }
#endif
}

void RestoreVolumes(const ProgramState& state) {
  const SoundDevices& d = state.sound;
  // An unreadable volume is skipped because its stored levels are still 0, and restoring them
  // would silence the device.
  if (d.waveVolumeReadable) SetWaveVolume(d.waveLeft, d.waveRight);
  if (d.midiVolumeReadable) SetMidiVolume(d.midiLeft, d.midiRight);
}

}  // namespace saver
