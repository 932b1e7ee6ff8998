/*
 * Makes what the player's tests run on: a temporary folder that is removed with its object, small
 * picture and music files, and a ProgramState filled with slides. The files are put together in
 * memory from their formats' fields, low byte first for BMP and high byte first for PNG, so no
 * sample files are needed. PictureSlide makes one row, and StateWith takes such rows and builds
 * the tables from them.
 */
#include "fixtures.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <vector>

namespace saver::testing {
namespace {

void Le16(std::vector<char>& out, unsigned v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
void Le32(std::vector<char>& out, uint32_t v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device random;
  // The random number keeps test runs at the same time out of each other's folders.
  path = std::filesystem::temp_directory_path() / ("lumi-player-" + std::to_string(random()));
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the test program.
  std::filesystem::remove_all(path, error);
}

void WriteSolidBmp(const std::filesystem::path& file, int width, int height, uint32_t rgb) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
  std::vector<char> out = {'B', 'M'};
  // The pixels start at 54, after the 14 bytes of file header and 40 of info header.
  Le32(out, 54 + stride * height);
  Le32(out, 0);
  Le32(out, 54);
  Le32(out, 40);
  Le32(out, width);
  Le32(out, height);
  Le16(out, 1);
  Le16(out, 24);
  for (int i = 0; i < 6; ++i) Le32(out, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BMP stores blue, green, red, so an rgb of 0xRRGGBB goes out from its low byte up.
      out.push_back(char(rgb & 0xFF));
      out.push_back(char((rgb >> 8) & 0xFF));
      out.push_back(char((rgb >> 16) & 0xFF));
    }
    for (uint32_t pad = uint32_t(width) * 3; pad < stride; ++pad) out.push_back(0);
  }
  std::ofstream(file, std::ios::binary).write(out.data(), std::streamsize(out.size()));
}

namespace {

void Be32(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

void PngChunk(std::ofstream& out, const char* type, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> chunk;
  Be32(chunk, uint32_t(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers the chunk's type and data but not its length, hence the skipped 4 bytes.
  Be32(chunk, uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
  out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(chunk.size()));
}

}  // namespace

// Gives the decoder much work from a small file: each row has 16-bit samples and the Paeth filter,
// which must be undone byte by byte. The differences are all zero, so the picture is black and
// compresses well.
void WriteSlowPng(const std::filesystem::path& file, int width, int height) {
  std::ofstream out(file, std::ios::binary);
  out.write("\x89PNG\r\n\x1a\n", 8);
  std::vector<unsigned char> header;
  Be32(header, uint32_t(width));
  Be32(header, uint32_t(height));
  header.insert(header.end(), {16, 2, 0, 0, 0});  // 16-bit RGB, no interlace
  PngChunk(out, "IHDR", header);
  z_stream z{};
  deflateInit(&z, 1);
  // A row is one filter byte and three 2-byte samples per pixel.
  std::vector<unsigned char> row(1 + 6 * size_t(width), 0), buffer(1 << 16), data;
  row[0] = 4;  // Paeth
  for (int y = 0; y < height; ++y) {
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    do {
      z.next_out = buffer.data();
      z.avail_out = uInt(buffer.size());
      deflate(&z, y == height - 1 ? Z_FINISH : Z_NO_FLUSH);
      // A full output buffer may mean that more is pending, so the loop goes on until deflate
      // leaves room. On the last row Z_FINISH also writes the end of the stream.
      data.insert(data.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  PngChunk(out, "IDAT", data);
  PngChunk(out, "IEND", {});
}

void WriteTinyMidi(const std::filesystem::path& file) {
  // One track of 12 bytes at 96 ticks per quarter note: note 60 goes on, goes off 0x60 = 96 ticks
  // later, and the track ends.
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

Slide PictureSlide(const std::string& folder, const std::string& file, const std::string& position,
                   const std::string& effect) {
  Slide slide;
  slide[field::ImagePath] = folder;
  slide[field::ImageFile] = file;
  slide[field::EffectNumber] = effect;
  slide[field::EffectDelay] = "0";
  slide[field::EffectGrain] = "30";
  slide[field::ClearFirst] = "False";
  slide[field::ImageAreaOnly] = "False";
  slide[field::OverlayFont] = "Arial";
  slide[field::OverlayColor] = "&HFFFFFF&";
  slide[field::OverlayFontSize] = "12";
  slide[field::OverlayMode] = "1";
  slide[field::OverlayAngle] = "0";
  slide[field::OverlayDelay] = "0";
  slide[field::OverlayShadow] = "False";
  slide[field::Position] = position;
  return slide;
}

ProgramState StateWith(const std::string& programFolder, std::vector<Slide> slides, int slideDelay) {
  ProgramState state;
  state.programFolder = programFolder;
  // With ClearDesk on, loading the window skips the desktop copy.
  state.settings.ClearDesk = -1;
  state.show.header.SlideDelay = int16_t(slideDelay);
  state.show.header.UseTransitions = -1;
  // An empty row ends the table, so n slides give an upper bound of n. Both slide tables get it.
  slides.push_back(Slide{});
  state.show.slides = slides;
  state.show.SlideCopy = slides;
  return state;
}

}  // namespace saver::testing

// Qt's font database keeps fontconfig's pattern cache until the process ends without freeing it;
// LeakSanitizer would report that at exit in every test that shows a label.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
