// sndPlaySound: one voice for system sounds; a new sound cuts off the one that is playing.
#include <SDL.h>

#include "mixer.h"
#include "mmsystem/mmsystem.h"
#include "wave_data.h"

namespace mmsystem {
using detail::Mixer;
using detail::Voice;

namespace {

std::shared_ptr<Voice>& SoundVoice() {
  static std::shared_ptr<Voice> voice;
  return voice;
}

void StopSound() {
  if (SoundVoice()) Mixer::Get().Detach(SoundVoice());
  SoundVoice().reset();
}

}  // namespace

bool sndPlaySound(const char* name, uint16_t flags) {
  StopSound();
  if (!name || !Mixer::Get().Open()) return false;
  // There are no named system sounds here, so a name that is no wave file plays nothing,
  // whether or not the default sound was allowed.
  auto wave = detail::LoadWave(name);
  if (!wave) return false;
  auto voice = std::make_shared<Voice>();
  voice->pcm = wave->pcm;
  voice->end = wave->frames();
  voice->playing = voice->end > 0;
  SoundVoice() = voice;
  Mixer::Get().Attach(voice);
  if (!(flags & SND_ASYNC)) {
    while (Mixer::Get().Locked([&] { return voice->playing; })) SDL_Delay(10);
  }
  return true;
}

}  // namespace mmsystem
