// picture-decode INPUT OUTPUT.ppm   decodes INPUT and writes it as a binary PPM (P6)
// picture-decode --target WxH INPUT OUTPUT.ppm
//                                   decodes INPUT for showing scaled to a WxH screen (a large
//                                   JPEG decodes smaller, as the player loads it)
// picture-decode --info INPUT       prints the detected type, the size and the stored depth, read
//                                   from the header alone where the format allows (JPEG, PNG,
//                                   GIF, TIFF, WebP)
// On failure the load error's number is the last line of standard error and the exit status 1.
#include <picture/picture.h>

#include <forms/runtime_error.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::cerr << "usage: picture-decode [--target WxH] INPUT OUTPUT.ppm\n"
               "       picture-decode --info INPUT\n";
  return 2;
}

bool WritePpm(const picture::Image& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  // One spare byte: each pixel is stored as four bytes (red, green, blue, then one the next
  // pixel overwrites), which the compiler turns into one byte swap and one store per pixel.
  std::vector<char> row(std::size_t(image.width) * 3 + 1);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* p = image.row(y);
    char* to = row.data();
    for (int x = 0; x < image.width; ++x, to += 3) {
      const uint32_t rgb = __builtin_bswap32(p[x]) >> 8;  // 0x..RRGGBB -> bytes RR GG BB 00
      std::memcpy(to, &rgb, 4);
    }
    out.write(row.data(), std::streamsize(row.size() - 1));
  }
  return bool(out.flush());
}

// "1920x1080": two positive sides.
std::optional<picture::TargetSize> ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x' || width <= 0 ||
      height <= 0)
    return std::nullopt;
  return picture::TargetSize{width, height};
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<picture::TargetSize> target;
  if (argc == 5 && std::strcmp(argv[1], "--target") == 0) {
    target = ParseSize(argv[2]);
    if (!target) return Usage();
    argv += 2, argc -= 2;
  }
  const bool info = argc == 3 && std::strcmp(argv[1], "--info") == 0;
  if (argc != 3) return Usage();
  try {
    if (info) {
      const picture::PictureInfo found = picture::ReadPictureInfo(argv[2]);
      std::cout << "type: " << found.type << "\nsize: " << found.width << 'x' << found.height
                << "\ndepth: " << found.bitsPerPixel << " bits\n";
      return 0;
    }
    const picture::DecodedPicture decoded = picture::DecodeFile(argv[1], target);
    if (!WritePpm(decoded.image, argv[2])) {
      std::cerr << "picture-decode: cannot write " << argv[2] << ": " << std::strerror(errno) << '\n';
      return 1;
    }
    return 0;
  } catch (const forms::RuntimeError& e) {
    std::cerr << "picture-decode: " << e.what() << '\n' << e.number() << '\n';
    return 1;
  }
}
