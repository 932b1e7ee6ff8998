#pragma once
// What the classic decoders' tests share: decoding a file or bytes through the registry, the
// error number a decode fails with, comparing two pictures, and a scratch folder.
#include "sample_files.h"

#include <picture/picture.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace picture::classic_test {

std::filesystem::path TestData(const std::string& relative);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The load error a decode of these bytes (named with this extension) raises; 0 when it succeeds.
int DecodeError(const std::vector<uint8_t>& bytes, const std::string& extension);
Image DecodeBytesAs(const std::vector<uint8_t>& bytes, const std::string& extension);

// The largest difference of any channel between two pictures of the same size; -1 when their
// sizes differ. `where` receives a description of the first pixel that differs most.
int MaxChannelDifference(const Image& a, const Image& b, std::string* where = nullptr);

// A folder of its own under the system's temporary folder, removed on destruction.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

// Runs a shell command line built only from our own fixed text and scratch paths; true when it
// exits 0. Tests skip when a converter is not installed.
bool RunCommand(const std::string& command);
bool HaveProgram(const std::string& name);
// A python interpreter that has Pillow, or empty.
std::string PythonWithPillow();

// A binary PPM (P6) into a picture.
Image DecodePpm(const std::vector<uint8_t>& bytes);

// Test pictures. Pattern: gradients with sharp edges and noise, so that swapped channels,
// flipped rows, shifted columns and lost bits all show; with fewer bits per channel the values
// are those bit replication gives. Indexed: a few colours of the CGA set in stripes and blocks.
// Mono: black and white. GreyRamp: 256 greys.
Image Pattern(int width, int height, int redBits = 8, int greenBits = 8, int blueBits = 8);
Image Indexed(int width, int height, int colours);
Image GreyPattern(int width, int height);

// The picture as netpbm text: P4 (for a picture of black and white only), P5 (greys) or P6.
enum class Pnm { Bitmap, Greymap, Pixmap };
std::vector<uint8_t> EncodePnm(const Image& image, Pnm kind);

}  // namespace picture::classic_test
