// TIFF through libtiff: the first directory, read through libtiff's RGBA interface (bilevel,
// grey, palette, RGB(A), CMYK, YCbCr; 1 to 16 bits), or for CIE Lab through libtiff's Lab to XYZ
// conversion (tiff_lab.h), from memory. Every compression this libtiff was built with is read
// (Debian's has LZMA, ZSTD, WebP, JPEG and the classic ones); the others answer 20015.
#include "module_decoders.h"

#include "exif_orientation.h"
#include "signatures.h"
#include "tiff_lab.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>

namespace picture {

namespace {

// The file in memory, handed to libtiff as a mapped file so it reads without copies.
struct MemoryFile {
  Bytes data;
  toff_t position = 0;
  std::string firstError;
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->position >= file->data.size()) return 0;
  const std::size_t count = std::min<std::size_t>(std::size_t(size), file->data.size() - file->position);
  std::memcpy(out, file->data.data() + file->position, count);
  file->position += count;
  return tmsize_t(count);
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->data.size() : 0;
  file->position = base + offset;
  return file->position;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data.size(); }
int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<std::uint8_t*>(file->data.data());
  *size = file->data.size();
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

int KeepFirstError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(user);
  if (file->firstError.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    file->firstError = std::string(module ? module : "libtiff") + ": " + text;
  }
  return 1;
}
int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffHandle {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFF* tiff = nullptr;
  ~TiffHandle() {
    if (tiff) TIFFClose(tiff);
    TIFFOpenOptionsFree(options);
  }
  TiffHandle() = default;
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;
};

// A file cut before the end of its first directory ends early; one whose directory is there
// but unreadable, or that is no TIFF at all, has a bad header.
bool DirectoryBeyondEnd(Bytes d) {
  if (d.size() < 8) return true;
  if (SniffTiff(d) != Sniff::Certain || d[2] == 43 || d[3] == 43) return false;  // BigTIFF: libtiff knows
  const bool little = d[0] == 'I';
  auto u16 = [&](std::uint64_t i) { return little ? d[i] | d[i + 1] << 8 : d[i] << 8 | d[i + 1]; };
  const std::uint64_t offset = little ? std::uint64_t(u16(4)) | std::uint64_t(u16(6)) << 16
                                      : std::uint64_t(u16(4)) << 16 | std::uint64_t(u16(6));
  if (offset + 2 > d.size()) return true;
  return offset + 2 + std::uint64_t(u16(offset)) * 12 + 4 > d.size();
}

void OpenFromMemory(TiffHandle& handle, MemoryFile& file) {
  TIFFOpenOptionsSetErrorHandlerExtR(handle.options, KeepFirstError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(handle.options, IgnoreWarning, &file);
  // A lying header must not make libtiff allocate more than a picture we could hold.
  TIFFOpenOptionsSetMaxSingleMemAlloc(handle.options, tmsize_t(std::min<std::uint64_t>(4 * MaxPixels(), 1u << 30)));
  handle.tiff = TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                  SizeProc, MapProc, UnmapProc, handle.options);
  if (!handle.tiff)
    Fail(DirectoryBeyondEnd(file.data) ? error::kReadFailed : error::kBadHeader, "TIFF: " + file.firstError);
}

// libtiff's ABGR (0xAABBGGRR, alpha already multiplied in) to the surface's 0x00RRGGBB: the
// premultiplied colour is the colour over black.
void AbgrToPixels(std::vector<uint32_t>& pixels) {
  for (uint32_t& p : pixels) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The first directory's fields that decide how the file is read, checked as far as the header
// can tell: a compression this libtiff lacks is 20015, a layout nothing here reads is 20013.
struct Directory {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 1, samples = 1, orientation = ORIENTATION_TOPLEFT;
  bool lab = false;
  int Depth() const { return int(bits) * int(samples); }
  bool Turned() const { return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT; }
};

Directory ReadDirectory(TIFF* tiff) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFIsCODECConfigured(compression))
    Fail(error::kTiffCompression, "TIFF: compression " + std::to_string(compression) + " is not supported");
  Directory d;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &d.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &d.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &d.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &d.orientation);
  d.lab = IsStripLab(tiff);
  char why[1024] = {};
  if (!d.lab && !TIFFRGBAImageOK(tiff, why)) Fail(error::kUnsupportedType, std::string("TIFF: ") + why);
  return d;
}

HeaderInfo InfoTiff(Bytes data) {
  MemoryFile file{data, 0, {}};
  TiffHandle handle;
  OpenFromMemory(handle, file);
  const Directory d = ReadDirectory(handle.tiff);
  return {int(d.Turned() ? d.height : d.width), int(d.Turned() ? d.width : d.height), d.Depth()};
}

Image DecodeTiff(Bytes data, const std::filesystem::path&) {
  MemoryFile file{data, 0, {}};
  TiffHandle handle;
  OpenFromMemory(handle, file);
  TIFF* tiff = handle.tiff;
  const Directory directory = ReadDirectory(tiff);
  const std::uint32_t width = directory.width, height = directory.height;
  const std::uint16_t orientation = directory.orientation;
  const bool lab = directory.lab;
  CheckDimensions(width, height);

  // libtiff's RGBA reader only flips for the orientation tag, and leaves the turned ones (5-8)
  // untransposed: it reads the rows as stored here, and the tag is applied as JPEG's is.
  if (orientation != ORIENTATION_TOPLEFT) TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);

  Image image;
  if (lab) {
    image = ReadLab(tiff, width, height);
  } else {
    image = MakeImage(width, height, directory.Depth());
    if (!TIFFReadRGBAImageOriented(tiff, width, height, image.pixels.data(), ORIENTATION_TOPLEFT, 1))
      Fail(error::kReadFailed, "TIFF: " + (file.firstError.empty() ? std::string("damaged data") : file.firstError));
    AbgrToPixels(image.pixels);
  }
  if (orientation > ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT) return ApplyOrientation(image, orientation);
  return image;
}

}  // namespace

const FormatEntry kTiffDecoder{"TIFF", kTiffExtensions, SniffTiff, DecodeTiff, nullptr, false, InfoTiff};

}  // namespace picture
