// MacPaint: a 512-byte header (version, 38 fill patterns), then 720 rows of 72 bytes, each
// PackBits-compressed, 1 bits black. Files copied off a Macintosh often keep the 128-byte
// MacBinary header (file type "PNTG") in front.
#include "classic_formats.h"
#include "pixels.h"

#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

constexpr int kWidth = 576, kHeight = 720, kRowBytes = 72;
constexpr std::size_t kMacBinary = 128, kHeader = 512;

bool HasMacBinaryHeader(Bytes d) {
  return d.size() >= kMacBinary && d[0] == 0 && d[1] >= 1 && d[1] <= 63 && std::memcmp(d.data() + 65, "PNTG", 4) == 0;
}

uint32_t Version(Bytes d, std::size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

Image DecodeMacPaint(Bytes data, const std::filesystem::path&) {
  const std::size_t start = HasMacBinaryHeader(data) ? kMacBinary : 0;
  if (data.size() < start + kHeader) Fail(error::kReadFailed, "MacPaint: the header is cut short");
  if (Version(data, start) > 3) Fail(error::kBadHeader, "MacPaint: unknown version");
  ByteReader in(data);
  in.seek(start + kHeader);
  PackBitsStream stream(in);
  // The bits first, so that a damaged file fails before the picture is allocated.
  std::vector<uint8_t> bits(std::size_t(kRowBytes) * kHeight);
  stream.Read(bits.data(), bits.size());
  Image image = MakeImage(kWidth, kHeight, 1);
  static const uint32_t ink[2] = {kWhite, kBlack};
  for (int y = 0; y < kHeight; ++y) UnpackIndexedRow(bits.data() + std::size_t(y) * kRowBytes, 1, kWidth, ink, image.row(y));
  return image;
}

Sniff SniffMacPaint(Bytes d) {
  if (HasMacBinaryHeader(d)) return Sniff::Certain;
  return d.size() >= kHeader + 720 && Version(d, 0) <= 3 ? Sniff::Plausible : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"mac", "pntg"};

}  // namespace

const FormatEntry kMacPaintFormat = {"MacPaint", kExtensions, SniffMacPaint, DecodeMacPaint};

}  // namespace picture::classic
