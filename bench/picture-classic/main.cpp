// bench-picture-classic: how fast the classic raster decoders run, on large pictures written by
// netpbm and ImageMagick into a scratch folder at the start of the run. For each format it prints
// megapixels per second and two ratios measured in the same run (above 1.0 is faster than the
// anchor): against one memcpy of the decoded surface's bytes, and against netpbm's own decoder
// for the same file (its whole run, output to /dev/null). Figures are the best of several runs.
// `bench-picture-classic --quick` uses a smaller picture and fewer rounds. Formats whose encoder
// is not installed are left out.
#include "registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int g_rounds = 7;

double BestSeconds(const std::function<void()>& run, int rounds) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

bool Shell(const std::string& command) { return std::system(("( " + command + " ) 2>/dev/null").c_str()) == 0; }

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A picture with the look of a photograph for run-length coders: flat areas, gradients, and
// noise in a band, in 256 colours (so that palette formats keep every pixel) or full colour.
void WriteSource(const fs::path& path, int width, int height, bool palette, bool mono) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(11);
  if (mono) {
    out << "P4\n" << width << " " << height << "\n";
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
      for (int i = 0; i < rowBytes; ++i)
        row[i] = (y / 40 + i / 8) % 3 == 0 ? uint8_t(random()) : ((y / 25) % 2 ? 0xFF : 0x00);
      out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    return;
  }
  out << "P6\n" << width << " " << height << "\n255\n";
  std::vector<uint8_t> row(std::size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = (x * 255) / width, g = (y * 255) / height, b = ((x / 64 + y / 64) % 2) * 200;
      if (y > height / 3 && y < height / 2) b = int(random() % 256);
      if (palette) r &= 0xE0, g &= 0xE0, b &= 0xC0;  // 8 x 8 x 4 colours
      row[3 * x] = uint8_t(r), row[3 * x + 1] = uint8_t(g), row[3 * x + 2] = uint8_t(b);
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
  }
}

struct Case {
  const char* name;
  const char* encoder;  // {in} source, {out} file; an empty encoder means none is installed
  const char* extension;
  const char* netpbm;   // the netpbm decoder for {out}, or empty
  enum { Rgb, Palette, Mono, MacPaint, Hrz } source;
};

const Case kCases[] = {
    {"BMP 24-bit", "ppmtobmp -bpp 24 {in} > {out}", "bmp", "bmptopnm {out}", Case::Rgb},
    {"BMP 8-bit", "ppmtobmp -bpp 8 {in} > {out}", "bmp", "bmptopnm {out}", Case::Palette},
    {"BMP RLE8", "convert {in} -type Palette -compress RLE BMP3:{out}", "bmp", "", Case::Palette},
    {"PCX 24-bit", "ppmtopcx -24bit {in} > {out}", "pcx", "pcxtoppm {out}", Case::Rgb},
    {"PCX 8-bit", "ppmtopcx -8bit {in} > {out}", "pcx", "pcxtoppm {out}", Case::Palette},
    {"TGA 24-bit RLE", "ppmtotga -rgb {in} > {out}", "tga", "tgatoppm {out}", Case::Rgb},
    {"Sun raster 24-bit RLE", "pnmtorast -rle {in} > {out}", "ras", "rasttopnm {out}", Case::Rgb},
    {"IFF ILBM 7 planes", "ppmtoilbm -maxplanes 8 {in} > {out}", "iff", "ilbmtoppm {out}", Case::Palette},
    {"IFF ILBM 24 planes", "ppmtoilbm -24force {in} > {out}", "iff", "ilbmtoppm {out}", Case::Rgb},
    {"Utah RLE", "pnmtorle {in} > {out}", "rle", "rletopnm {out}", Case::Rgb},
    {"GEM IMG", "pbmtogem {in} > {out}", "img", "gemtopnm {out}", Case::Mono},
    {"PFS ART", "convert {in} ART:{out}", "art", "", Case::Mono},
    {"MacPaint", "pbmtomacp {in} > {out}", "mac", "macptopbm {out}", Case::MacPaint},
    {"HRZ", "convert {in} HRZ:{out}", "hrz", "", Case::Hrz},
};

std::string Fill(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  if (quick) g_rounds = 3;
  const int width = quick ? 1200 : 4000, height = quick ? 900 : 3000;
  char templ[] = "/tmp/bench-picture-classic-XXXXXX";
  if (!::mkdtemp(templ)) return 1;
  const fs::path dir = templ;
  WriteSource(dir / "rgb.ppm", width, height, false, false);
  WriteSource(dir / "pal.ppm", width, height, true, false);
  WriteSource(dir / "mono.pbm", width, height, false, true);
  WriteSource(dir / "mac.pbm", 576, 720, false, true);
  WriteSource(dir / "hrz.ppm", 256, 240, false, false);

  std::printf("%-24s %10s %9s %12s %12s\n", "format", "size", "MP/s", "vs memcpy", "vs netpbm");
  for (const Case& c : kCases) {
    const char* source = c.source == Case::Rgb ? "rgb.ppm" : c.source == Case::Palette ? "pal.ppm"
                       : c.source == Case::Mono ? "mono.pbm" : c.source == Case::MacPaint ? "mac.pbm" : "hrz.ppm";
    const fs::path out = dir / (std::string("out.") + c.extension);
    if (!Shell(Fill(Fill(c.encoder, "{in}", (dir / source).string()), "{out}", out.string()))) {
      std::printf("%-24s  (encoder not installed)\n", c.name);
      continue;
    }
    const std::vector<uint8_t> bytes = ReadAll(out);
    picture::DecodedPicture decoded;
    // Small pictures are decoded many times per round so the clock sees them.
    const int repeat = std::max(1, 4'000'000 / std::max(1, width * height / (c.source >= Case::MacPaint ? 40 : 1)));
    const int inner = c.source >= Case::MacPaint ? std::max(repeat, 20) : 1;
    const double ours = BestSeconds([&] {
      for (int i = 0; i < inner; ++i) decoded = picture::DecodeBytes(bytes, out);
    }, g_rounds) / inner;
    const std::size_t surfaceBytes = decoded.image.pixels.size() * 4;
    std::vector<uint8_t> from(surfaceBytes, 1), to(surfaceBytes);
    const double copy = BestSeconds([&] {
      for (int i = 0; i < inner; ++i) std::memcpy(to.data(), from.data(), surfaceBytes);
    }, g_rounds) / inner;
    const double megapixels = double(decoded.image.pixels.size()) / 1e6;
    char vsNetpbm[32] = "-";
    if (*c.netpbm) {
      const std::string command = Fill(c.netpbm, "{out}", out.string()) + " > /dev/null";
      const int tries = std::min(g_rounds, 3);
      const double theirs = BestSeconds([&] {
        for (int i = 0; i < inner; ++i) Shell(command);
      }, tries) / inner;
      std::snprintf(vsNetpbm, sizeof vsNetpbm, "%.2f", theirs / ours);
    }
    std::printf("%-24s %5dx%-5d %8.1f %12.3f %12s\n", c.name, decoded.image.width, decoded.image.height,
                megapixels / ours, copy / ours, vsNetpbm);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
