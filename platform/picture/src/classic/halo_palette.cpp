/*
 * Loads the palette file beside a picture and lays its colours, scaled to 8 bits, over the
 * defaults the caller has already filled in.
 */
#include "halo_palette.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace picture::classic {

std::optional<std::vector<uint8_t>> ReadSidePalette(const std::filesystem::path& picture) {
  if (picture.empty()) return std::nullopt;
  for (const char* ext : {".pal", ".PAL", ".Pal"}) {
    std::filesystem::path pal = picture;
    pal.replace_extension(ext);
    std::ifstream file(pal, std::ios::binary);
    if (!file) continue;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An oversized file is passed over and the next spelling tried.
    if (bytes.size() <= 64 * 1024) return bytes;
  }
  return std::nullopt;
}

bool ApplyHaloPalette(Bytes pal, Palette& palette, HaloPaletteKind kind) {
  constexpr std::size_t kHeader = 40, kEntry = 6, kBlock = 512;
  if (pal.size() < kHeader || pal[0] != 'A' || pal[1] != 'H') return false;
  if (kind == HaloPaletteKind::GenericOnly && (pal[6] != 0x0A || pal[7] != 0)) return false;
  ByteReader in(pal);
  in.seek(12);
  const unsigned last = std::min<unsigned>(in.u16le(), 255);
  unsigned max[3];
  // At least 1, because scale divides by it.
  for (unsigned& m : max) m = std::max<unsigned>(in.u16le(), 1);
  // With a maximum of 63, 32 becomes 32 * 255 / 63 = 129.
  auto scale = [&](unsigned v, int c) { return std::min(v, max[c]) * 255u / max[c]; };
  in.seek(kHeader);
  Palette read = palette;
  for (unsigned i = 0; i <= last; ++i) {
    // After the header 78 entries fit, ending at 508; the 4 bytes left are too few, so reading
    // resumes at 512.
    if (kBlock - in.position() % kBlock < kEntry) in.seek(std::min(pal.size(), (in.position() / kBlock + 1) * kBlock));
    // A short file still succeeds: entries not reached keep the caller's colours.
    if (in.remaining() < kEntry) break;
    const unsigned r = in.u16le(), g = in.u16le(), b = in.u16le();
    read[i] = Rgb(scale(r, 0), scale(g, 1), scale(b, 2));
  }
  palette = read;
  return true;
}

}  // namespace picture::classic
