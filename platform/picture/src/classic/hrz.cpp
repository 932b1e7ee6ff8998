// HRZ slow-scan television pictures: no header at all, 256x240 pixels of three bytes (red, green,
// blue) holding 6-bit values. Only the exact size of 184320 bytes identifies one.
#include "classic_formats.h"
#include "pixels.h"

namespace picture::classic {

namespace {

constexpr int kWidth = 256, kHeight = 240;
constexpr std::size_t kSize = std::size_t(kWidth) * kHeight * 3;

Image DecodeHrz(Bytes data, const std::filesystem::path&) {
  if (data.size() < kSize) Fail(error::kReadFailed, "HRZ: the picture is shorter than 184320 bytes");
  if (data.size() > kSize) Fail(error::kBadHeader, "HRZ: the picture is longer than 184320 bytes");
  Image image = MakeImage(kWidth, kHeight, 18);
  const uint8_t* p = data.data();
  for (uint32_t& pixel : image.pixels) {
    pixel = Rgb(Widen6(p[0]), Widen6(p[1]), Widen6(p[2]));
    p += 3;
  }
  return image;
}

Sniff SniffHrz(Bytes d) { return d.size() == kSize ? Sniff::Plausible : Sniff::No; }

constexpr std::string_view kExtensions[] = {"hrz"};

}  // namespace

const FormatEntry kHrzFormat = {"HRZ", kExtensions, SniffHrz, DecodeHrz};

}  // namespace picture::classic
