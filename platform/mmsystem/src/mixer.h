#pragma once
// The one output stream of the process: an SDL2 audio device (stereo float) that mixes every
// playing wave voice with the synthesiser. Opened on first use; absent when the machine has no
// usable audio output, which callers see as zero devices.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mmsystem::detail {

constexpr int kOutputRate = 44100;

// Interleaved stereo samples at the output rate.
using Pcm = std::vector<float>;

struct Voice {
  std::shared_ptr<const Pcm> pcm;
  size_t position = 0;  // in frames
  size_t end = 0;       // frame at which playing stops
  bool playing = false;
  bool finished() const { return position >= end; }
};

// Renders `frames` stereo frames, adding to `out`.
using SynthRender = std::function<void(float* out, int frames)>;

class Mixer {
public:
  static Mixer& Get();

  bool Open();  // true when an output device is open (tries once)
  bool IsOpen() const { return device_ != 0; }
  uint16_t DeviceCount();

  // Every change to a voice, the voice list, the synthesiser or the volumes happens under this lock,
  // which also holds off the audio callback. No SDL call may be made while it is held.
  template <typename F>
  auto Locked(F&& f) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return f();
  }

  void Attach(const std::shared_ptr<Voice>& voice);
  void Detach(const std::shared_ptr<Voice>& voice);
  void SetSynth(SynthRender render);  // null to remove

  // Levels 0..65535 per channel: left in the low 16 bits, right in the high 16 bits.
  uint32_t waveVolume = 0xFFFFFFFFu;
  uint32_t midiVolume = 0xFFFFFFFFu;

private:
  Mixer() = default;
  ~Mixer();
  static void Callback(void* self, uint8_t* stream, int length);
  void Mix(float* out, int frames);

  std::recursive_mutex mutex_;
  std::mutex openMutex_;  // guards opening the device; see Open
  uint32_t device_ = 0;
  bool triedOpen_ = false;
  std::vector<std::shared_ptr<Voice>> voices_;
  SynthRender synth_;
  std::vector<float> synthBuffer_;
};

}  // namespace mmsystem::detail
