/*
 * Compresses bytes with zlib into headerless deflate streams, and generates text, noise and mixed
 * data to compress. The generators draw from a seeded engine, so a test can repeat its input by
 * passing the same size and seed. ZlibCrc gives the CRC-32 of plain bytes, which a raw stream does
 * not carry itself.
 */
#pragma once
// Raw deflate streams made by zlib, and sample data that exercises an inflater.
#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::test {

inline std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& data, int level,
                                        int strategy = Z_DEFAULT_STRATEGY, int memLevel = 8) {
  z_stream z{};
  // Negative window bits ask zlib for raw deflate: a 32 KB window, with no zlib header or checksum
  // around the data.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  // deflate is called just once below, so the whole stream must fit; deflateBound gives the worst
  // case for these settings.
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline uint32_t ZlibCrc(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

// Text-like data: words from a small vocabulary, so matches of every length and distance occur.
inline std::vector<uint8_t> SampleText(std::size_t size, uint32_t seed = 1) {
  static const char* words[] = {"the ", "slide ", "show ", "picture ", "transition ", "of ", "and ",
                                "music\n", "screen ", "saver ", "Lumivane ", "effect ", "text, ",
                                "flying ", "password ", "archive "};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const char* w = words[rng() % 16];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
  }
  // The last word usually overshoots, so it is cut to give exactly the size asked for.
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> RandomBytes(std::size_t size, uint32_t seed = 2) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Random runs and repeats at distances up to the full window.
inline std::vector<uint8_t> MixedData(std::size_t size, uint32_t seed = 3) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    switch (rng() % 4) {
      case 0: out.insert(out.end(), 1 + rng() % 300, static_cast<uint8_t>(rng())); break;
      case 1:
        for (unsigned i = 0, n = 1 + rng() % 64; i < n; ++i) out.push_back(static_cast<uint8_t>(rng()));
        break;
      // Draws 2 and 3 both land here, so about half of them copy earlier data. With 10 bytes or
      // fewer nothing is added and the loop draws again.
      default:
        if (out.size() > 10) {
          std::size_t distance = 1 + rng() % std::min<std::size_t>(out.size(), 32768);
          std::size_t length = 3 + rng() % 300;
          // Copying byte by byte lets the source overlap the output: distance 1 and length 5
          // repeat the last byte five times.
          for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
        }
    }
  }
  out.resize(size);
  return out;
}

}  // namespace korvex::test
