/*
 * Makes known pictures, turns them into netpbm bytes and back, and measures how far a decoded
 * picture strays from the expected one. Pixels lie row after row without padding, each as
 * 0xRRGGBB, and the generators, the encoder and the comparison rely on that layout. A typical
 * round trip goes from a generator through EncodePnm and WriteBytes to a shell command, then back
 * through the registry's decoders, or ReadBytes and DecodePpm, to MaxChannelDifference. The
 * functions keep no state between calls, and the generators repeat the same pixels for the same
 * arguments.
 */
#include "classic_test_support.h"

#include "registry.h"
#include "sample_files.h"

#include <forms/runtime_error.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <unistd.h>

namespace picture::classic_test {

std::filesystem::path TestData(const std::string& relative) {
  return samples::Find(relative);
}

// A file that cannot be opened gives an empty vector, which a caller can test for in order to
// skip.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Image DecodeBytesAs(const std::vector<uint8_t>& bytes, const std::string& extension) {
  return DecodeBytes(bytes, "picture." + extension).image;
}

// Only forms::RuntimeError becomes a number; any other exception passes on to the caller.
int DecodeError(const std::vector<uint8_t>& bytes, const std::string& extension) {
  try {
    DecodeBytesAs(bytes, extension);
    return 0;
  } catch (const forms::RuntimeError& e) {
    return e.number();
  }
}

// Only the low 24 bits count. Channels go blue, green, red, and only a strictly larger difference
// rewrites `where`: 0x102030 against 0x10252E gives 2 for blue, then 5 for green. For equal
// pictures `where` stays untouched.
int MaxChannelDifference(const Image& a, const Image& b, std::string* where) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
    if (where)
      *where = std::to_string(a.width) + "x" + std::to_string(a.height) + " against " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    return -1;
  }
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      int d = std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
      if (d > worst) {
        worst = d;
        if (where) {
          std::ostringstream s;
          s << "at " << i % a.width << "," << i / a.width << ": " << std::hex << (a.pixels[i] & 0xFFFFFF)
            << " against " << (b.pixels[i] & 0xFFFFFF);
          *where = s.str();
        }
      }
    }
  }
  return worst;
}

ScratchDir::ScratchDir() {
  // mkdtemp writes the unique name over the six X's, so it needs a writable buffer.
  std::string templ = (std::filesystem::temp_directory_path() / "lumi-classic-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The parentheses make the silencing cover a whole pipeline, while the command's own redirections
// still work inside them.
bool RunCommand(const std::string& command) { return std::system(("( " + command + " ) >/dev/null 2>&1").c_str()) == 0; }

bool HaveProgram(const std::string& name) { return RunCommand("command -v " + name); }

std::vector<uint8_t> EncodePnm(const Image& image, Pnm kind) {
  const char* magic = kind == Pnm::Bitmap ? "P4" : kind == Pnm::Greymap ? "P5" : "P6";
  std::string head = std::string(magic) + "\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  if (kind != Pnm::Bitmap) head += "255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  // Rounded up to whole bytes: 61 pixels take 8, and the last 3 bits stay 0.
  const std::size_t rowBytes = (std::size_t(image.width) + 7) / 8;
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = image.row(y);
    if (kind == Pnm::Bitmap) {
      std::vector<uint8_t> bits(rowBytes, 0);
      for (int x = 0; x < image.width; ++x)
        if ((row[x] & 0xFFFFFF) == 0) bits[x / 8] |= uint8_t(0x80 >> (x % 8));  // 1 is black
      out.insert(out.end(), bits.begin(), bits.end());
      continue;
    }
    for (int x = 0; x < image.width; ++x) {
      if (kind == Pnm::Greymap) {
        out.push_back(uint8_t(row[x]));
      } else {
        out.push_back(uint8_t(row[x] >> 16));
        out.push_back(uint8_t(row[x] >> 8));
        out.push_back(uint8_t(row[x]));
      }
    }
  }
  return out;
}

Image DecodePpm(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  std::istringstream in(text);
  std::string magic;
  Image image;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  // Exactly one whitespace byte ends the header. Skipping more could swallow a first pixel byte
  // that happens to be 0x20 or 0x0A.
  in.get();
  if (magic != "P6" || max != 255) throw std::runtime_error("not an 8-bit P6 file");
  std::size_t at = std::size_t(in.tellg());
  image.pixels.resize(std::size_t(image.width) * image.height);
  if (bytes.size() < at + image.pixels.size() * 3) throw std::runtime_error("short P6 file");
  for (uint32_t& p : image.pixels) {
    p = uint32_t(bytes[at]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at + 2];
    at += 3;
  }
  return image;
}

namespace {
Image Blank(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(std::size_t(width) * height);
  return image;
}
// Needs v from 0 to 255 and bits from 1 to 8; with 0 bits the loop would not end. For v = 200 and
// 5 bits, 25 is kept and shifted back to 200, then 200 >> 5 adds 6, giving 206.
uint32_t Replicate(int v, int bits) {
  v >>= 8 - bits;  // keep the top bits, then copy them down
  uint32_t out = 0;
  for (int filled = 0; filled < 8; filled += bits) out |= uint32_t(v << (8 - bits)) >> filled;
  return out & 0xFF;
}
}  // namespace

Image Pattern(int width, int height, int redBits, int greenBits, int blueBits) {
  Image image = Blank(width, height);
  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The max keeps a side of one pixel from dividing by zero.
      int r = x * 255 / std::max(1, width - 1), g = y * 255 / std::max(1, height - 1);
      int b = ((x / 7 + y / 5) % 2) ? 255 - r : int(random() % 256);
      image.pixels[std::size_t(y) * width + x] =
          Replicate(r, redBits) << 16 | Replicate(g, greenBits) << 8 | Replicate(b, blueBits);
    }
  return image;
}

Image Indexed(int width, int height, int colours) {
  static const uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  Image image = Blank(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int i = ((x / 3) + (y / 2) * 5 + (x * y) / 97) % colours;
      // Index 1 is blue in the table, so two-colour pictures use 15, white, instead; EncodePnm's
      // Bitmap form can then hold them without loss.
      if (colours == 2) i = i ? 15 : 0;
      image.pixels[std::size_t(y) * width + x] = kColours[i];
    }
  return image;
}

Image GreyPattern(int width, int height) {
  Image image = Blank(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v = uint32_t((x * 7 + y * 13) % 256);
      image.pixels[std::size_t(y) * width + x] = v << 16 | v << 8 | v;
    }
  return image;
}

// The result is the command to run, so it can be put straight into a shell line; the fixed path is
// tried before the search path.
std::string PythonWithPillow() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (RunCommand(std::string(python) + " -c 'import PIL'")) return python;
  return {};
}

}  // namespace picture::classic_test
