#pragma once
// Wave files decoded with SDL's loader (PCM, IMA and MS ADPCM, mu-law, A-law, float) and
// converted to the mixer's stereo float stream.
#include <memory>
#include <string>

#include "mixer.h"

namespace mmsystem::detail {

struct WaveData {
  std::shared_ptr<const Pcm> pcm;
  int bitsPerSample = 0;   // of the file
  int samplesPerSec = 0;   // of the file
  int channels = 0;
  size_t frames() const { return pcm->size() / 2; }
};

// Null when the file cannot be read or is no wave file SDL can decode.
std::unique_ptr<WaveData> LoadWave(const std::string& path);

}  // namespace mmsystem::detail
