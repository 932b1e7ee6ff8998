// PFS: First Publisher clip art: an 8-byte header (the width and the height, each after a zero
// word) and the rows of a 1-bit picture, 0 bits black, each padded to 16 bits. There is no magic
// number: the file's size must be exactly what its sides promise, or a little more.
#include "classic_formats.h"
#include "pixels.h"

namespace picture::classic {

namespace {

constexpr std::size_t kHeader = 8;
constexpr uint32_t kInk[2] = {kBlack, kWhite};

struct Sides {
  int width = 0, height = 0;
  std::size_t stride = 0;
};

Sides ReadSides(Bytes d) {
  ByteReader in(d);
  Sides s;
  const uint16_t zero1 = in.u16le();
  s.width = in.u16le();
  const uint16_t zero2 = in.u16le();
  s.height = in.u16le();
  if (zero1 != 0 || zero2 != 0) Fail(error::kBadHeader, "ART: not a First Publisher picture");
  s.stride = ((std::size_t(s.width) + 15) / 16) * 2;
  return s;
}

Image DecodeArt(Bytes data, const std::filesystem::path&) {
  const Sides s = ReadSides(data);
  CheckDimensions(s.width, s.height);
  ByteReader in(data);
  in.seek(kHeader);
  if (s.stride * s.height > in.remaining()) Fail(error::kReadFailed, "ART: the rows end early");
  Image image = MakeImage(s.width, s.height, 1);
  for (int y = 0; y < s.height; ++y) UnpackIndexedRow(in.bytes(s.stride).data(), 1, s.width, kInk, image.row(y));
  return image;
}

Sniff SniffArt(Bytes d) {
  if (d.size() < kHeader || d[0] || d[1] || d[4] || d[5]) return Sniff::No;
  const std::size_t width = d[2] | d[3] << 8, height = d[6] | d[7] << 8;
  const std::size_t need = kHeader + ((width + 15) / 16) * 2 * height;
  return width > 0 && height > 0 && d.size() >= need && d.size() <= need + 512 ? Sniff::Plausible : Sniff::No;
}

constexpr std::string_view kExtensions[] = {"art"};

}  // namespace

const FormatEntry kPfsArtFormat = {"PFS ART", kExtensions, SniffArt, DecodeArt};

}  // namespace picture::classic
