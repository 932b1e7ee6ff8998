/*
 * Turns test inputs into values a test can compare: pixels, error distances, correlations, error
 * numbers and exit statuses. Pictures are held as 0xRRGGBB words, so a decoded picture and a
 * reference read through libpng can go straight into the comparison functions. Those functions
 * want two pictures of one size; Resized and CroppedToInk bring differing renderings to that point
 * first. Problems found inside a helper are recorded as non-fatal test failures, and the helper
 * then returns a poor value so that the caller carries on.
 */
#include "picture_test_support.h"

#include "registry.h"
#include "sample_files.h"

#include <forms/runtime_error.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace picture::test {

std::filesystem::path Sample(const std::string& relative) {
  return samples::Find(relative);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image ReadReferencePng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << png.message;
    return {};
  }
  // The format is set between the two read calls: libpng converts to it in the second, and
  // PNG_IMAGE_SIZE counts three bytes per pixel from it.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  // With no background given, libpng blends transparent pixels onto what the buffer holds. The
  // vector starts zeroed, so transparency comes out over black.
  png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr);
  Image image{int(png.width), int(png.height), 24, std::vector<uint32_t>(std::size_t(png.width) * png.height)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = Rgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  png_image_free(&png);
  return image;
}

double MeanAbsoluteError(const Image& a, const Image& b, int* max) {
  if (a.width != b.width || a.height != b.height) {
    // The failure is recorded here because `max` is left untouched on this path, and a caller that
    // starts it at 0 would see no difference there.
    ADD_FAILURE() << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    return 1e9;
  }
  double sum = 0;
  int largest = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
      sum += d;
      largest = std::max(largest, d);
    }
  if (max) *max = largest;
  // The mean is per channel, not per pixel: a single pixel that is off by 6 in red alone gives 6 /
  // 3 = 2.
  return a.pixels.empty() ? 0 : sum / (a.pixels.size() * 3.0);
}

Image Resized(const Image& a, int width, int height) {
  Image out{width, height, a.bitsPerPixel, std::vector<uint32_t>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The source span is half open. Going from 10 columns to 4, target column 1 covers 10 / 4 =
      // 2 up to 20 / 4 = 5, so columns 2 to 4. When enlarging, the span can round to nothing; the
      // max keeps one column in it, so that n is not 0 in the division below.
      const int x0 = x * a.width / width, x1 = std::max(x0 + 1, (x + 1) * a.width / width);
      const int y0 = y * a.height / height, y1 = std::max(y0 + 1, (y + 1) * a.height / height);
      unsigned long r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx, ++n) {
          const uint32_t p = a.row(sy)[sx];
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
        }
      out.row(y)[x] = Rgb(unsigned(r / n), unsigned(g / n), unsigned(b / n));
    }
  return out;
}

double BrightnessCorrelation(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) {
    ADD_FAILURE() << "sizes differ";
    return 0;
  }
  auto brightness = [](uint32_t p) { return ((p >> 16) & 0xFF) * 0.299 + ((p >> 8) & 0xFF) * 0.587 + (p & 0xFF) * 0.114; };
  // First pass for the means, second for the deviations from them; a uniform change in brightness
  // or contrast therefore hardly lowers the result.
  const double n = double(a.pixels.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) ma += brightness(a.pixels[i]), mb += brightness(b.pixels[i]);
  ma /= n, mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const double da = brightness(a.pixels[i]) - ma, db = brightness(b.pixels[i]) - mb;
    sab += da * db, saa += da * da, sbb += db * db;
  }
  // A picture of one flat brightness has no variance to divide by, and counts as unlike anything:
  // 0.
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

Image CroppedToInk(const Image& a) {
  // The box starts inside out, so the first inked pixel sets its four sides, and right stays -1
  // when there is no ink.
  int left = a.width, top = a.height, right = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if ((a.row(y)[x] & 0xFFFFFF) != 0xFFFFFF)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  // A wholly white picture comes back uncropped rather than as an empty one.
  if (right < 0) return a;
  Image out{right - left + 1, bottom - top + 1, a.bitsPerPixel, {}};
  for (int y = top; y <= bottom; ++y) out.pixels.insert(out.pixels.end(), a.row(y) + left, a.row(y) + right + 1);
  return out;
}

int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const forms::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

DecodedPicture DecodeNamed(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return DecodeBytes(bytes, name);
}

int DecodeErrorOf(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return ErrorOf([&] { DecodeNamed(bytes, name); });
}

int RunProgram(const std::vector<std::string>& arguments) {
  // The strings are copied because execvp wants writable char pointers; the copy must not be
  // resized once the pointers are taken.
  std::vector<std::string> copy = arguments;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    // _exit leaves without running the exit handlers or flushing the stdio buffers the child
    // inherited from the test process.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  // 127 is what the child reports when execvp fails, so a program that itself exits with 127 also
  // counts as not run.
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("picture-test-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code reports a failed removal without throwing, which would end the
  // process from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::filesystem::path file = path_ / name;
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the path is returned.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

}  // namespace picture::test

// The HEVC encoder that the HEIF test's fixture is made with keeps one allocation for the life
// of the process; that is x265's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
