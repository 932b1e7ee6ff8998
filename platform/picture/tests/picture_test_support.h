#pragma once
// What the tests of the library formats and metafiles share: the real sample files, reference
// decodings read with libpng's own simple reader, picture comparison, the load error a call
// raises, and scratch files.
#include "sample_files.h"

#include <picture/picture.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace picture::test {

// A sample under testdata/pictures, or its stand-in made by the build (see sample_files.h).
std::filesystem::path Sample(const std::string& relative);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A reference PNG as 8-bit RGB pixels (through libpng's simplified reader, not our decoder).
Image ReadReferencePng(const std::filesystem::path& path);

// Mean absolute difference over all channels; the largest channel difference in `max`.
double MeanAbsoluteError(const Image& a, const Image& b, int* max = nullptr);
// `a` resampled to `width` x `height` by area averaging, for comparing renderings made at
// different sizes.
Image Resized(const Image& a, int width, int height);

// How alike two pictures of one size are: the correlation (-1..1) of their brightness, pixel by
// pixel. Unlike a mean error, it does not call a blank page close to a page of thin lines.
double BrightnessCorrelation(const Image& a, const Image& b);

// The part of a picture on white paper that holds the drawing: the smallest box around every
// pixel that is not white.
Image CroppedToInk(const Image& a);

// The number of the forms::RuntimeError the call throws; 0 when it throws nothing.
int ErrorOf(const std::function<void()>& call);

// Decodes bytes named `name` (its extension matters) through the whole entry point.
DecodedPicture DecodeNamed(const std::vector<std::uint8_t>& bytes, const std::string& name);
int DecodeErrorOf(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Runs a program (found on PATH) with these arguments, without a shell; its exit status, or -1
// when it could not run or did not exit.
int RunProgram(const std::vector<std::string>& arguments);

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Little-endian byte building for hand-made fixtures.
struct ByteWriter {
  std::vector<std::uint8_t> bytes;
  ByteWriter& u8(unsigned v) { bytes.push_back(std::uint8_t(v)); return *this; }
  ByteWriter& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  ByteWriter& s16(int v) { return u16(unsigned(v) & 0xFFFF); }
  ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteWriter& append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// The CRC-32 of PNG chunks (and ZIP).
inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

}  // namespace picture::test
