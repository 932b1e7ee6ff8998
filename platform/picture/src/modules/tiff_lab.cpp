/*
 * Turns a Lab TIFF into sRGB pixels, one scanline at a time. IsStripLab decides whether a file
 * fits, and ReadLab relies on that answer for its pixel layout. For each pixel libtiff turns L, a
 * and b into XYZ; one matrix, built once per file from its white point, takes XYZ to linear sRGB,
 * and Encoded applies the curve and rounds to a byte. The same white point must feed both libtiff
 * and the matrix, or neutral greys would come out tinted.
 */
#include "tiff_lab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace picture {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Applying the product is the same as applying b first and a second, so chains read from right to
// left.
Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
  return m;
}

constexpr Matrix kBradford = {{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
constexpr Matrix kBradfordInverse = {
    {{0.9869929, -0.1470543, 0.1599627}, {0.4323053, 0.5183603, 0.0492912}, {-0.0085287, 0.0400428, 0.9684867}}};
constexpr Matrix kXyzToLinearSrgb = {
    {{3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}}};
constexpr std::array<double, 3> kD65 = {95.047, 100.0, 108.883};

// XYZ (Y of the white 100) seen under `white` to linear sRGB, adapting the white to D65.
Matrix XyzToLinearSrgb(const std::array<double, 3>& white) {
  // Both whites become cone responses, and each response is scaled by their ratio. The further
  // division by 100 brings Y from 0..100 to 0..1, so the file's own white ends as about (1, 1, 1).
  const std::array<double, 3> from = Apply(kBradford, white), to = Apply(kBradford, kD65);
  Matrix scale{};
  for (int i = 0; i < 3; ++i) scale[i][i] = to[i] / from[i] / 100.0;
  return Times(kXyzToLinearSrgb, Times(kBradfordInverse, Times(scale, kBradford)));
}

std::uint32_t Encoded(double linear) {
  // Colours outside sRGB give values below 0 or above 1. Unclamped, they would exceed a byte and
  // spill into the neighbouring channels when packed.
  const double c = std::clamp(linear, 0.0, 1.0);
  // Linear 0.5 gives about 0.7354, which becomes 188.
  const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return std::uint32_t(std::lround(v * 255));
}

std::array<float, 3> WhiteOf(TIFF* tiff) {
  float* chromaticity = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_WHITEPOINT, &chromaticity);
  // y is a divisor below, so a tag with zero or a negative y gets the default y.
  const float x = chromaticity ? chromaticity[0] : 0.3457f, y = chromaticity && chromaticity[1] > 0 ? chromaticity[1] : 0.3585f;
  // Chromaticity to XYZ with Y at 100: the defaults 0.3457 and 0.3585 give about 96.43, 100,
  // 82.51.
  return {x / y * 100.0f, 100.0f, (1.0f - x - y) / y * 100.0f};
}

}  // namespace

bool IsStripLab(TIFF* tiff) {
  std::uint16_t photometric = 0, bits = 0, samples = 0, planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  // ReadLab reads by scanline, which libtiff refuses for tiled files, and steps three interleaved
  // samples per pixel.
  return (photometric == PHOTOMETRIC_CIELAB || photometric == PHOTOMETRIC_ICCLAB) && (bits == 8 || bits == 16) &&
         samples == 3 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff);
}

Image ReadLab(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
  std::uint16_t photometric = 0, bits = 8;
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  const bool unsignedAb = photometric == PHOTOMETRIC_ICCLAB;

  const std::array<float, 3> white = WhiteOf(tiff);
  auto lab = std::make_unique<TIFFCIELabToRGB>();  // 18 KB of tables: not on the stack
  TIFFDisplay display{};  // only the white point matters to TIFFCIELabToXYZ
  // The init call derives its display tables from these numbers and divides by the gammas, so they
  // cannot stay zero.
  display.d_YCR = display.d_YCG = display.d_YCB = 100.0f;
  display.d_Vrwr = display.d_Vrwg = display.d_Vrwb = 255;
  display.d_gammaR = display.d_gammaG = display.d_gammaB = 2.4f;
  float refWhite[3] = {white[0], white[1], white[2]};
  if (TIFFCIELabToRGBInit(lab.get(), &display, refWhite) < 0) Fail(error::kNoMemory, "TIFF: no Lab conversion");
  const Matrix toSrgb = XyzToLinearSrgb({white[0], white[1], white[2]});

  Image image = MakeImage(width, height, bits * 3);
  const tmsize_t rowBytes = TIFFScanlineSize(tiff);
  // A negative size would wrap to a huge count in the cast; taken as 0 here, it is refused by the
  // next check.
  CheckByteCount(std::uint64_t(std::max<tmsize_t>(rowBytes, 0)));
  // The pixel loop reads this many bytes without further checks: 100 pixels of 16 bits need 600.
  if (rowBytes < tmsize_t(width) * 3 * (bits / 8)) Fail(error::kBadHeader, "TIFF: Lab rows shorter than their pixels");
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  for (std::uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tiff, row.data(), y, 0) < 0) Fail(error::kReadFailed, "TIFF: a Lab strip is damaged");
    uint32_t* out = image.row(int(y));
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t l = 0;
      std::int32_t a = 0, b = 0;
      if (bits == 8) {
        const std::uint8_t* s = row.data() + std::size_t(x) * 3;
        l = s[0];
        // ICCLab stores a* and b* with an offset of 128, so byte 128 is 0; CIELab stores them
        // signed, so byte 255 is -1.
        a = unsignedAb ? std::int32_t(s[1]) - 128 : std::int8_t(s[1]);
        b = unsignedAb ? std::int32_t(s[2]) - 128 : std::int8_t(s[2]);
      } else {  // 16 bits in host order; libtiff's converter takes 8-bit steps
        const auto* s = reinterpret_cast<const std::uint16_t*>(row.data()) + std::size_t(x) * 3;
        // Scales 0..65535 to 0..255, rounding to nearest: 32768 becomes 128.
        l = (std::uint32_t(s[0]) * 255 + 32767) / 65535;
        // 256 stored steps make one unit, and the division drops the fraction towards zero: an
        // ICCLab 33280 is 512 above the offset, so 2.
        a = unsignedAb ? (std::int32_t(s[1]) - 32768) / 256 : std::int16_t(s[1]) / 256;
        b = unsignedAb ? (std::int32_t(s[2]) - 32768) / 256 : std::int16_t(s[2]) / 256;
      }
      float X = 0, Y = 0, Z = 0;
      TIFFCIELabToXYZ(lab.get(), l, a, b, &X, &Y, &Z);
      const std::array<double, 3> rgb = Apply(toSrgb, {X, Y, Z});
      out[x] = Encoded(rgb[0]) << 16 | Encoded(rgb[1]) << 8 | Encoded(rgb[2]);
    }
  }
  return image;
}

}  // namespace picture
