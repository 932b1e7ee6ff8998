// RIFF WAVE, PCM 16 bits mono at 22050 Hz.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bytes.h"
#include "writers.h"

namespace demo {

bool WriteToneWave(const std::string& path, double frequency, double seconds) {
  constexpr uint32_t kRate = 22050;
  const auto samples = static_cast<uint32_t>(seconds * kRate);
  // The fade lasts 20 milliseconds, 441 samples.
  const double fade = 0.02 * kRate;
  Bytes out;
  PutText(out, "RIFF");
  // 36 counts the header bytes after this field; each sample adds two.
  PutLe32(out, 36 + samples * 2);
  PutText(out, "WAVEfmt ");
  PutLe32(out, 16);
  PutLe16(out, 1), PutLe16(out, 1);
  PutLe32(out, kRate), PutLe32(out, kRate * 2);
  PutLe16(out, 2), PutLe16(out, 16);
  PutText(out, "data");
  PutLe32(out, samples * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    // The smallest of the three limits wins, so the tone rises from zero and falls back without a
    // click while the exponential lets it die away.
    double envelope = std::min({1.0, i / fade, (samples - i) / fade}) * std::exp(-2.0 * i / kRate);
    double t = static_cast<double>(i) / kRate;
    double v = std::sin(2 * std::numbers::pi * frequency * t) + 0.3 * std::sin(4 * std::numbers::pi * frequency * t);
    // The two sines reach at most 1.3 together, so samples stay within 12000.
    PutLe16(out, static_cast<uint16_t>(static_cast<int16_t>(v / 1.3 * envelope * 12000)));
  }
  return WriteFile(path, out);
}

}  // namespace demo
