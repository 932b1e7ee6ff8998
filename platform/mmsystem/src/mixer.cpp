#include "mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace mmsystem::detail {
namespace {

float ChannelGain(uint32_t volume, bool right) {
  return static_cast<float>(right ? (volume >> 16) : (volume & 0xFFFFu)) / 65535.0f;
}

}  // namespace

Mixer& Mixer::Get() {
  static Mixer* mixer = new Mixer();  // lives for the whole process: the audio thread may outlast statics
  return *mixer;
}

Mixer::~Mixer() {
  if (device_) SDL_CloseAudioDevice(device_);
}

// Opening takes its own lock, never the mixing lock: SDL's audio thread holds the device's lock while
// it runs Callback, which takes the mixing lock, so SDL must not be called with the mixing lock held.
bool Mixer::Open() {
  std::lock_guard<std::mutex> lock(openMutex_);
  if (triedOpen_) return device_ != 0;
  triedOpen_ = true;
  // The host owns SIGINT and SIGTERM; SDL would otherwise swallow them and the program could not be stopped.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Mixer::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

uint16_t Mixer::DeviceCount() {
  if (!Open()) return 0;
  int listed = SDL_GetNumAudioDevices(0);  // -1 when the backend cannot list; the default still works
  return static_cast<uint16_t>(std::clamp(listed, 1, 0xFFFF));
}

void Mixer::Attach(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(voice);
}

void Mixer::Detach(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::SetSynth(SynthRender render) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  synth_ = std::move(render);
}

void Mixer::Callback(void* self, uint8_t* stream, int length) {
  auto* mixer = static_cast<Mixer*>(self);
  std::memset(stream, 0, static_cast<size_t>(length));
  std::lock_guard<std::recursive_mutex> lock(mixer->mutex_);
  mixer->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

void Mixer::Mix(float* out, int frames) {
  const float waveLeft = ChannelGain(waveVolume, false), waveRight = ChannelGain(waveVolume, true);
  for (auto& voice : voices_) {
    if (!voice->playing) continue;
    const float* in = voice->pcm->data();
    int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(frames), voice->end - std::min(voice->end, voice->position)));
    for (int i = 0; i < n; ++i) {
      size_t at = (voice->position + static_cast<size_t>(i)) * 2;
      out[2 * i] += in[at] * waveLeft;
      out[2 * i + 1] += in[at + 1] * waveRight;
    }
    voice->position += static_cast<size_t>(n);
    if (voice->finished()) voice->playing = false;
  }
  if (synth_) {
    synthBuffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    synth_(synthBuffer_.data(), frames);
    const float left = ChannelGain(midiVolume, false), right = ChannelGain(midiVolume, true);
    for (int i = 0; i < frames; ++i) {
      out[2 * i] += synthBuffer_[2 * i] * left;
      out[2 * i + 1] += synthBuffer_[2 * i + 1] * right;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace mmsystem::detail
