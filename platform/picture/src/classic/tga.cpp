// Truevision Targa: an 18-byte header with no magic number, an identification field, a colour
// map, then pixels (colour-mapped, true colour at 15/16/24/32 bits, or grey), raw or in
// run-length packets that may cross rows. The descriptor byte says where the origin is.
#include "classic_formats.h"
#include "pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace picture::classic {

namespace {

struct Header {
  uint8_t idLength = 0, mapType = 0, type = 0;
  uint16_t mapFirst = 0, mapLength = 0;
  uint8_t mapEntryBits = 0;
  uint16_t width = 0, height = 0;
  uint8_t bits = 0, descriptor = 0;
  // The low three bits of type give the kind of pixel and bit 3 the packing, so type 9 is both
  // mapped and run-length coded.
  bool mapped() const { return (type & 7) == 1; }
  bool grey() const { return (type & 7) == 3; }
  bool rle() const { return type & 8; }
};

// Reads up to d[17] without a length test, so callers must first make sure of 18 bytes. Bytes
// 8-11, the image origin, are passed over.
Header Parse(Bytes d) {
  Header h;
  h.idLength = d[0];
  h.mapType = d[1];
  h.type = d[2];
  h.mapFirst = uint16_t(d[3] | d[4] << 8);
  h.mapLength = uint16_t(d[5] | d[6] << 8);
  h.mapEntryBits = d[7];
  h.width = uint16_t(d[12] | d[13] << 8);
  h.height = uint16_t(d[14] | d[15] << 8);
  h.bits = d[16];
  h.descriptor = d[17];
  return h;
}

// Shared by the sniff and the decoder, so both accept exactly the same headers.
bool Consistent(const Header& h) {
  const int kind = h.type & 7;
  // The mask leaves bits 0, 1 and 3, and the kind must be 1 to 3, so only types 1, 2, 3, 9, 10 and
  // 11 pass.
  if ((h.type & ~0x0B) != 0 || kind < 1 || kind > 3 || h.mapType > 1) return false;
  if (h.mapped() && (h.mapType != 1 || (h.bits != 8 && h.bits != 16))) return false;
  if (kind == 2 && h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32) return false;
  if (h.grey() && h.bits != 8 && h.bits != 16) return false;
  // Checked for every kind of pixel, because ReadColourMap reads a map that is present even when
  // the pixels don't use it.
  if (h.mapType == 1 && h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
    return false;
  return h.width > 0 && h.height > 0;
}

// A true-colour value of 2, 3 or 4 bytes (blue first; 16 bits are x-R5-G5-B5).
uint32_t TrueColour(const uint8_t* p, int bytes) {
  if (bytes == 2) {
    uint32_t v = uint32_t(p[0] | p[1] << 8);
    // Widen5 masks its argument to five bits, which drops the top bit and the neighbouring
    // channels: 0x7C00 becomes pure red, 0xFF0000.
    return Rgb(Widen5(v >> 10), Widen5(v >> 5), Widen5(v));
  }
  return Rgb(p[2], p[1], p[0]);
}

std::vector<uint32_t> ReadColourMap(ByteReader& in, const Header& h) {
  std::vector<uint32_t> map;
  if (h.mapType != 1) return map;
  const int bytes = (h.mapEntryBits + 7) / 8;
  Bytes raw = in.bytes(std::size_t(h.mapLength) * bytes);
  // Entries below mapFirst are filled with black so that pixel values index the vector directly.
  // With mapFirst 16 and mapLength 4 it holds 20 entries, and the file supplies 16 to 19.
  map.resize(std::size_t(h.mapFirst) + h.mapLength, kBlack);
  for (std::size_t i = 0; i < h.mapLength; ++i) map[h.mapFirst + i] = TrueColour(raw.data() + i * bytes, bytes);
  return map;
}

// One row of file values into pixels; the kind of pixel is settled once per row.
void ConvertRow(const Header& h, const std::vector<uint32_t>& map, const uint8_t* src, std::size_t pixelBytes, int width,
                uint32_t* out) {
  if (h.mapped()) {
    for (int x = 0; x < width; ++x, src += pixelBytes) {
      const std::size_t index = pixelBytes == 2 ? std::size_t(src[0] | src[1] << 8) : src[0];
      // The file may hold any index, so one past the end of the map gives black instead of an
      // outside read.
      out[x] = index < map.size() ? map[index] : kBlack;
    }
  } else if (h.grey()) {
    // A 16-bit grey pixel takes its level from the first byte; the second is stepped over.
    for (int x = 0; x < width; ++x, src += pixelBytes) out[x] = Grey(src[0]);
  } else if (pixelBytes == 2) {
    for (int x = 0; x < width; ++x, src += 2) out[x] = TrueColour(src, 2);
  } else {
    for (int x = 0; x < width; ++x, src += pixelBytes) out[x] = Rgb(src[2], src[1], src[0]);
  }
}

// The pixel values in file order, unpacking run-length packets.
void ReadPixels(ByteReader& in, const Header& h, std::size_t pixelBytes, std::vector<uint8_t>& out) {
  if (!h.rle()) {
    in.read(out.data(), out.size());
    return;
  }
  std::size_t at = 0;
  while (at < out.size()) {
    const uint8_t packet = in.u8();
    // The low seven bits hold the count less one, so 0x83 is a run of 4. The count is cut to the
    // room left in the buffer, which only the last packet can exceed.
    const std::size_t count = std::min<std::size_t>((packet & 0x7F) + 1u, (out.size() - at) / pixelBytes);
    if (packet & 0x80) {
      Bytes value = in.bytes(pixelBytes);
      for (std::size_t i = 0; i < count; ++i) std::memcpy(&out[at + i * pixelBytes], value.data(), pixelBytes);
    } else {
      in.read(&out[at], count * pixelBytes);
      // Steps over the literal pixels that were cut off; this is zero for a packet that fits.
      in.skip(((packet & 0x7F) + 1u - count) * pixelBytes);
    }
    at += count * pixelBytes;
  }
}

Image DecodeTga(Bytes data, const std::filesystem::path&) {
  if (data.size() < 18) Fail(error::kReadFailed, "TGA: the header is cut short");
  const Header h = Parse(data);
  if (!Consistent(h)) Fail(error::kBadHeader, "TGA: impossible header fields");
  CheckDimensions(h.width, h.height);
  ByteReader in(data);
  in.seek(18);
  // The order in the file is fixed: identification field, colour map, pixels. Each read leaves the
  // reader where the next one starts.
  in.skip(h.idLength);
  const std::vector<uint32_t> map = ReadColourMap(in, h);
  // Rounds up to whole bytes, so 15-bit pixels take 2.
  const std::size_t pixelBytes = (h.bits + 7u) / 8u;
  const std::size_t count = std::size_t(h.width) * h.height;
  CheckByteCount(uint64_t(count) * pixelBytes);
  // A packet holds at most 128 pixels for its header byte and one value.
  if (h.rle() ? count > (in.remaining() / (1 + pixelBytes) + 1) * 128 : count * pixelBytes > in.remaining())
    Fail(error::kReadFailed, "TGA: the pixels end early");
  // Allocated only after the limits and the length test, so a short file claiming large sides
  // fails before this. For packed data that test is just an upper bound, and ReadPixels may still
  // run out of bytes.
  std::vector<uint8_t> raw(count * pixelBytes);
  ReadPixels(in, h, pixelBytes, raw);

  Image image = MakeImage(h.width, h.height, h.bits);
  const bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
  for (int y = 0; y < image.height; ++y) {
    // With descriptor bit 5 clear the file starts at the bottom row: in a picture 480 high, output
    // row 0 comes from file row 479.
    const uint8_t* src = raw.data() + std::size_t(topDown ? y : image.height - 1 - y) * h.width * pixelBytes;
    uint32_t* out = image.row(y);
    ConvertRow(h, map, src, pixelBytes, image.width, out);
    // Mirrored after conversion, when each pixel is one element; reversing the raw bytes would
    // also swap the bytes within a pixel.
    if (rightToLeft) std::reverse(out, out + image.width);
  }
  return image;
}

Sniff SniffTga(Bytes d) {
  // The length test has to come first, since Parse reads all 18 header bytes.
  if (d.size() < 18 || !Consistent(Parse(d))) return Sniff::No;
  // TGA 2.0 files end with a footer naming the format.
  static constexpr char kFooter[] = "TRUEVISION-XFILE.";
  // The size must cover the header and a 26-byte footer. The signature starts 18 bytes from the
  // end; its 17 characters are compared and the final byte is not.
  if (d.size() >= 18 + 26 && std::memcmp(d.data() + d.size() - 18, kFooter, 17) == 0) return Sniff::Certain;
  return Sniff::Plausible;
}

constexpr std::string_view kExtensions[] = {"tga"};

}  // namespace

// decodeFor and info stay null, so even a query for the size decodes the whole file.
const FormatEntry kTgaFormat = {"TGA", kExtensions, SniffTga, DecodeTga};

}  // namespace picture::classic
