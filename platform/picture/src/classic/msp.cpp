// Microsoft Paint: a 32-byte header ("DanM" for version 1, "LinS" for version 2), then the rows
// of a 1-bit picture, 1 bits white. Version 1 stores them raw; version 2 keeps a map of each
// row's byte length and compresses every row on its own (a 0 byte starts a run: count, value;
// any other byte n starts n literal bytes).
#include "classic_formats.h"
#include "pixels.h"

#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

constexpr std::size_t kHeader = 32;
constexpr uint32_t kInk[2] = {kBlack, kWhite};

bool IsVersion1(Bytes d) { return d.size() >= 4 && std::memcmp(d.data(), "DanM", 4) == 0; }
bool IsVersion2(Bytes d) { return d.size() >= 4 && std::memcmp(d.data(), "LinS", 4) == 0; }

void DecodeRow(Bytes packed, uint8_t* row, std::size_t rowBytes) {
  ByteReader in(packed);
  std::size_t at = 0;
  while (at < rowBytes && !in.atEnd()) {
    const uint8_t type = in.u8();
    if (type == 0) {
      const std::size_t count = std::min<std::size_t>(in.u8(), rowBytes - at);
      std::memset(row + at, in.u8(), count);
      at += count;
    } else {
      const std::size_t count = std::min<std::size_t>(type, rowBytes - at);
      in.read(row + at, count);
      at += count;
    }
  }
}

Image DecodeMsp(Bytes data, const std::filesystem::path&) {
  const bool v2 = IsVersion2(data);
  if (!v2 && !IsVersion1(data)) Fail(error::kBadHeader, "MSP: wrong magic");
  ByteReader in(data);
  in.skip(4);
  const int width = in.u16le(), height = in.u16le();
  in.seek(kHeader);
  CheckDimensions(width, height);
  const std::size_t rowBytes = (std::size_t(width) + 7) / 8;
  std::vector<uint8_t> row(rowBytes);
  if (!v2) {
    if (rowBytes * height > in.remaining()) Fail(error::kReadFailed, "MSP: the rows end early");
    Image image = MakeImage(width, height, 1);
    for (int y = 0; y < height; ++y) {
      in.read(row.data(), rowBytes);
      UnpackIndexedRow(row.data(), 1, width, kInk, image.row(y));
    }
    return image;
  }
  ByteReader map = in.sub(std::size_t(height) * 2);
  Image image = MakeImage(width, height, 1);
  for (int y = 0; y < height; ++y) {
    const uint16_t length = map.u16le();
    std::memset(row.data(), 0xFF, rowBytes);  // a row of length 0 is blank (white)
    DecodeRow(in.bytes(length), row.data(), rowBytes);
    UnpackIndexedRow(row.data(), 1, width, kInk, image.row(y));
  }
  return image;
}

Sniff SniffMsp(Bytes d) { return IsVersion1(d) || IsVersion2(d) ? Sniff::Certain : Sniff::No; }

constexpr std::string_view kExtensions[] = {"msp"};

}  // namespace

const FormatEntry kMspFormat = {"MSP", kExtensions, SniffMsp, DecodeMsp};

}  // namespace picture::classic
