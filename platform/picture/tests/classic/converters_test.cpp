// The classic decoders on files written by other programs' encoders (netpbm, ImageMagick,
// Pillow, ffmpeg), for the variants the real samples do not cover. Each fixture is made here
// from a known picture; where the encoder keeps every pixel, the decoding must give that picture
// back exactly, otherwise (HAM; 16-bit colour, which ffmpeg
// dithers; 1-bit Sun rasters, whose last pixels pnmtorast drops) it must match the decoding of
// an independent decoder.
#include "classic_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace picture::classic_test {
namespace {

// Selects both the picture a fixture starts from (SourcePicture) and the netpbm form its encoder
// is fed (PnmKind), so a new value needs a case in the first and a check of what the second gives
// it.
enum class Source { Rgb, Colours16, Grey, Mono, MacPaintMono, HrzRgb };

struct Fixture {
  const char* name;
  Source source;
  // The first word must be the program itself or {python}, because ToolsPresent looks up nothing
  // else.
  const char* encoder;     // {in} the source picture, {out} the file to decode
  const char* extension;   // of {out}
  const char* type;        // the format our registry must name
  // Must not be null: the test reads its first character to see whether it is empty.
  const char* reference;   // empty: the source itself; else writes {ref} (a P6 file) from {out}
  // The largest channel difference still accepted; 0 demands the exact picture.
  int tolerance = 0;
};

// At 24 bits a row is 183 bytes, which BMP pads to 184; at 1 bit it is 8 bytes with 3 unused bits.
constexpr int kWidth = 61, kHeight = 37;  // odd sides, so every kind of row padding shows

// Names become test names, so each must be unique and made of letters, digits or underscores. Some
// extensions mislead on purpose or are shared: DibNamedPcx holds a BMP named .pcx, and .rle serves
// both a BMP and a Utah RLE file, so the expected type shows that the content was recognised.
const Fixture kFixtures[] = {
    {"Bmp24", Source::Rgb, "ppmtobmp -bpp 24 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp24Os2", Source::Rgb, "ppmtobmp -os2 -bpp 24 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp8", Source::Colours16, "ppmtobmp -bpp 8 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp4", Source::Colours16, "ppmtobmp -bpp 4 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp4Os2", Source::Colours16, "ppmtobmp -os2 -bpp 4 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp1", Source::Mono, "ppmtobmp -bpp 1 {in} > {out}", "bmp", "BMP", ""},
    {"Bmp32", Source::Rgb, "ffmpeg -loglevel error -y -i {in} -pix_fmt bgra {out}", "bmp", "BMP", ""},
    {"Bmp16Rgb555", Source::Rgb, "ffmpeg -loglevel error -y -i {in} -pix_fmt rgb555le {out}", "bmp", "BMP", "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"Bmp16Bitfields565", Source::Rgb, "ffmpeg -loglevel error -y -i {in} -pix_fmt rgb565le {out}", "bmp", "BMP", "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"Bmp8Rle", Source::Colours16, "convert {in} -type Palette -compress RLE BMP3:{out}", "rle", "BMP", ""},
    {"DibNamedPcx", Source::Rgb, "ppmtobmp -bpp 24 {in} > {out}", "pcx", "BMP", ""},
    {"Pcx24", Source::Rgb, "ppmtopcx -24bit {in} > {out}", "pcx", "PCX", ""},
    {"Pcx8", Source::Colours16, "ppmtopcx -8bit {in} > {out}", "pcx", "PCX", ""},
    {"Pcx4Planes", Source::Colours16, "ppmtopcx {in} > {out}", "pcx", "PCX", ""},
    {"Pcx4Packed", Source::Colours16, "ppmtopcx -packed {in} > {out}", "pcx", "PCX", ""},
    {"Pcx1", Source::Mono, "ppmtopcx {in} > {out}", "pcx", "PCX", ""},
    {"Tga24Raw", Source::Rgb, "ppmtotga -rgb -norle {in} > {out}", "tga", "TGA", ""},
    {"Tga24Rle", Source::Rgb, "ppmtotga -rgb {in} > {out}", "tga", "TGA", ""},
    {"Tga8MappedRle", Source::Colours16, "ppmtotga -cmap {in} > {out}", "tga", "TGA", ""},
    {"Tga8Grey", Source::Grey, "ppmtotga -mono -norle {in} > {out}", "tga", "TGA", ""},
    {"Tga16", Source::Rgb, "ffmpeg -loglevel error -y -i {in} -pix_fmt rgb555le -rle 0 {out}", "tga", "TGA", "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"Tga16Rle", Source::Rgb, "ffmpeg -loglevel error -y -i {in} -pix_fmt rgb555le -rle 1 {out}", "tga", "TGA", "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"Tga32TopLeft", Source::Rgb,
     "{python} -c \"from PIL import Image; Image.open('{in}').convert('RGBA').save('{out}', orientation=1, compression='tga_rle')\"",
     "tga", "TGA", ""},
    {"Ras24", Source::Rgb, "pnmtorast -standard {in} > {out}", "ras", "Sun raster", ""},
    {"Ras24Rle", Source::Rgb, "pnmtorast -rle {in} > {out}", "ras", "Sun raster", ""},
    {"Ras8Mapped", Source::Colours16, "pnmtorast -standard {in} > {out}", "ras", "Sun raster", ""},
    {"Ras8Grey", Source::Grey, "pnmtorast -standard {in} > {out}", "ras", "Sun raster", ""},
    {"Ras1", Source::Mono, "pnmtorast -standard {in} > {out}", "ras", "Sun raster", "rasttopnm {out} | ppmtoppm > {ref}"},
    {"Ras1Rle", Source::Mono, "pnmtorast -rle {in} > {out}", "ras", "Sun raster", "rasttopnm {out} | ppmtoppm > {ref}"},
    {"Ilbm4Planes", Source::Colours16, "ppmtoilbm {in} > {out}", "iff", "IFF", ""},
    {"Ilbm4PlanesRaw", Source::Colours16, "ppmtoilbm -nocompress {in} > {out}", "lbm", "IFF", ""},
    {"Ilbm24Planes", Source::Rgb, "ppmtoilbm -24force {in} > {out}", "iff", "IFF", ""},
    {"IlbmHam6", Source::Rgb, "ppmtoilbm -hamforce -hambits 4 {in} > {out}", "iff", "IFF",
     "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"IlbmHam8", Source::Rgb, "ppmtoilbm -hamforce -hambits 6 {in} > {out}", "iff", "IFF",
     "ffmpeg -loglevel error -y -i {out} -pix_fmt rgb24 {ref}"},
    {"UtahRle", Source::Rgb, "pnmtorle {in} > {out}", "rle", "Utah RLE", ""},
    {"MacPaintPlain", Source::MacPaintMono, "pbmtomacp {in} > {out}", "mac", "MacPaint", ""},
    {"GemImageMono", Source::Mono, "pbmtogem {in} > {out}", "img", "GEM IMG", ""},
    {"MspVersion1", Source::Mono, "{python} -c \"from PIL import Image; Image.open('{in}').save('{out}', 'MSP')\"", "msp", "MSP", ""},
    {"PfsArt", Source::Mono, "convert {in} ART:{out}", "art", "PFS ART", ""},
    {"Hrz", Source::HrzRgb, "convert {in} HRZ:{out}", "hrz", "HRZ", "convert HRZ:{out} -depth 8 PPM:{ref}", 3},
};

Image SourcePicture(Source source) {
  switch (source) {
    case Source::Rgb: return Pattern(kWidth, kHeight);
    case Source::Colours16: return Indexed(kWidth, kHeight, 16);
    case Source::Grey: return GreyPattern(kWidth, kHeight);
    case Source::Mono: return Indexed(kWidth, kHeight, 2);
    // MacPaint pictures have this one size, so the encoder has nothing to pad or crop.
    case Source::MacPaintMono: return Indexed(576, 720, 2);
    // HRZ has a fixed size too and stores 6 bits per channel, so the source holds only values that
    // 6 bits can carry, such as 203 for 200.
    case Source::HrzRgb: return Pattern(256, 240, 6, 6, 6);
  }
  return {};
}

// Has to agree with SourcePicture: EncodePnm writes every colour but black as white in a Bitmap
// and keeps a single channel in a Greymap, so a coloured source must come out as Pixmap here.
Pnm PnmKind(Source source) {
  if (source == Source::Mono || source == Source::MacPaintMono) return Pnm::Bitmap;
  return source == Source::Grey ? Pnm::Greymap : Pnm::Pixmap;
}

// Replaces every occurrence, searching from the start again each time, so a value that contained
// its own marker would loop forever. Text without the marker comes back unchanged.
std::string Fill(std::string text, const std::string& key, const std::string& value) {
  const std::string marker = "{" + key + "}";
  for (std::size_t at; (at = text.find(marker)) != std::string::npos;) text.replace(at, marker.size(), value);
  return text;
}

// An interpreter needs no lookup of its own, since PythonWithPillow has already run it; an empty
// path means there is none. For other commands the text up to the first space is looked up, so
// "ppmtobmp -bpp 24 {in} > {out}" asks for ppmtobmp.
bool ToolsPresent(const std::string& command, const std::string& python) {
  if (command.find("{python}") != std::string::npos && python.empty()) return false;
  std::string first = command.substr(0, command.find(' '));
  return first == "{python}" || HaveProgram(first);
}

class ConverterFixture : public testing::TestWithParam<Fixture> {};

TEST_P(ConverterFixture, DecodesWhatTheEncoderWrote) {
  const Fixture& f = GetParam();
  const std::string python = PythonWithPillow();
  // Decided before anything is written, so a machine without the converters skips the case instead
  // of failing it.
  if (!ToolsPresent(f.encoder, python) || (*f.reference && !ToolsPresent(f.reference, python)))
    GTEST_SKIP() << "encoder or reference decoder not installed";
  // Has to outlive every use of the three paths below, as its destructor deletes the folder with
  // the files in it.
  ScratchDir dir;
  const Image source = SourcePicture(f.source);
  const Pnm kind = PnmKind(f.source);
  const auto in = dir / (kind == Pnm::Bitmap ? "in.pbm" : kind == Pnm::Greymap ? "in.pgm" : "in.ppm");
  const auto out = dir / (std::string("out.") + f.extension);
  const auto ref = dir / "ref.ppm";
  WriteBytes(in, EncodePnm(source, kind));
  auto expand = [&](std::string command) {
    // One expansion serves both commands; markers that a command lacks are simply not found.
    return Fill(Fill(Fill(Fill(command, "in", in.string()), "out", out.string()), "ref", ref.string()), "python", python);
  };
  // Stops here on failure, as there would be no file to decode. RunCommand discards the program's
  // output, so the expanded command is the only clue printed.
  ASSERT_TRUE(RunCommand(expand(f.encoder))) << expand(f.encoder);

  DecodedPicture got = DecodeFile(out);
  EXPECT_EQ(got.info.type, f.type);
  // The source is the expected picture unless a reference decoder reads the same encoded file, in
  // which case its result takes over and the encoder's own losses no longer count.
  Image want = source;
  if (*f.reference) {
    ASSERT_TRUE(RunCommand(expand(f.reference))) << expand(f.reference);
    want = DecodePpm(ReadBytes(ref));
  }
  std::string where;
  const int difference = MaxChannelDifference(got.image, want, &where);
  // Needed beside the upper limit: pictures of different sizes give -1, which would pass as within
  // tolerance. `where` then holds the two sizes.
  EXPECT_GE(difference, 0) << "size " << where;
  EXPECT_LE(difference, f.tolerance) << where;
}

// The generator turns each row into a test of its own, with a name ending in, for example, /Bmp24.
INSTANTIATE_TEST_SUITE_P(Classic, ConverterFixture, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picture::classic_test
