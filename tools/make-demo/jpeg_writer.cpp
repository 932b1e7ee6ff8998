// Baseline JPEG through libjpeg.
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "writers.h"

namespace demo {

bool WriteJpeg(const std::string& path, const Raster& picture, int quality) {
  // The unique_ptr closes the file on each return, after ferror below has been read.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quantization
  // tables, so the quality follows.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  static_assert(sizeof(Rgb) == 3);
  // libjpeg advances next_scanline itself with each row written.
  while (info.next_scanline < info.image_height) {
    // libjpeg wants a non-const pointer but only reads the row.
    auto* row = reinterpret_cast<JSAMPLE*>(const_cast<Rgb*>(&picture.at(0, static_cast<int>(info.next_scanline))));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::ferror(file.get()) == 0;
}

}  // namespace demo
