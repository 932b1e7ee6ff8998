/*
 * Decodes a wave file with SDL and converts it in one pass to stereo float at the mixer's rate,
 * keeping the file's own depth, rate and channel count beside the samples.
 */
#include "wave_data.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mmsystem::detail {

std::unique_ptr<WaveData> LoadWave(const std::string& path) {
  SDL_AudioSpec fileFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &fileFormat, &buffer, &length)) return nullptr;
  auto wave = std::make_unique<WaveData>();
  wave->bitsPerSample = SDL_AUDIO_BITSIZE(fileFormat.format);
  wave->samplesPerSec = fileFormat.freq;
  wave->channels = fileFormat.channels;

  // SDL_AudioCVT converts a whole buffer at once, keeping every frame of the file.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_F32SYS, 2, kOutputRate) < 0) {
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // The conversion works in place, so the buffer needs room for the largest stage, len_mult times
  // the input.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::copy(buffer, buffer + length, work.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  int converted = cvt.needed ? cvt.len_cvt : cvt.len;
  // Rounds down to whole stereo frames: 20 bytes are 5 floats, of which 4 are kept.
  auto pcm = std::make_shared<Pcm>(static_cast<size_t>(converted) / sizeof(float) / 2 * 2);
  std::memcpy(pcm->data(), work.data(), pcm->size() * sizeof(float));
  wave->pcm = std::move(pcm);
  return wave;
}

}  // namespace mmsystem::detail
