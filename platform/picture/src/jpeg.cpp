// JPEG through libjpeg-turbo: baseline, progressive, greyscale, RGB, and Adobe CMYK/YCCK, decoded
// straight into the surface layout; the EXIF orientation tag is applied afterwards. For a target
// size, a large photograph decodes at the smallest of libjpeg's scales (n/8) that covers it.
#include "library_formats.h"

#include "exif_orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <jpeglib.h>
#include <jerror.h>

namespace picture {

namespace {

constexpr std::string_view kExtensions[] = {"jpg", "jpeg", "jpe", "jfif"};

Sniff SniffJpeg(Bytes data) {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF ? Sniff::Certain
                                                                                    : Sniff::No;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp in RunDecoder. Throwing through libjpeg's C frames instead is not safe.
struct ErrorManager {
  jpeg_error_mgr base{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  bool endedEarly = false;
};

void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  errors->base.format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged entropy data, a missing end) let libjpeg go on with grey; only the early end
// of the file counts against it.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) errors->endedEarly = true;
}

struct Decoder {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  Image image;
  std::vector<JSAMPLE> cmykRow;  // here, not in a frame that a longjmp could leave
  bool headerRead = false;
  int orientation = 1;
  std::optional<TargetSize> target;
  std::vector<uint32_t>* storage = nullptr;  // memory the pixels may take over

  Decoder() {
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    jpeg_create_decompress(&cinfo);
  }
  ~Decoder() { jpeg_destroy_decompress(&cinfo); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Adobe writes CMYK inverted, so the stored values are already 255 - ink: multiplying by K gives
// the colour (as djpeg's PPM writer does).
void CmykRowToPixels(const JSAMPLE* cmyk, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    const unsigned k = cmyk[3];
    auto scale = [k](unsigned v) { return (v * k * 2 + 255) / 510; };
    out[x] = (scale(cmyk[0]) << 16) | (scale(cmyk[1]) << 8) | scale(cmyk[2]);
  }
}

// Rows that libjpeg gave none for (it never stops early on a file in memory; this is a guard)
// are black rather than what reused memory held.
void ClearRowsFrom(Decoder& d, int y) {
  if (y < d.image.height)
    std::fill(d.image.row(y), d.image.pixels.data() + d.image.pixels.size(), 0u);
}

void ReadCmykRows(Decoder& d) {
  d.cmykRow.resize(std::size_t(d.cinfo.output_width) * 4);
  JSAMPROW rows[1] = {d.cmykRow.data()};
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int y = int(d.cinfo.output_scanline);
    if (jpeg_read_scanlines(&d.cinfo, rows, 1) != 1) break;
    CmykRowToPixels(d.cmykRow.data(), d.image.row(y), d.image.width);
  }
  ClearRowsFrom(d, int(d.cinfo.output_scanline));
}

// Four at a time, so that the compiler turns it into vector instructions: done one by one, this
// pass costs a tenth of the whole decode.
void ClearUnusedBytes(uint32_t* pixels, std::size_t count) {
  constexpr uint32_t kColour = 0x00FFFFFF;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    pixels[i] &= kColour, pixels[i + 1] &= kColour, pixels[i + 2] &= kColour, pixels[i + 3] &= kColour;
  }
  for (; i < count; ++i) pixels[i] &= kColour;
}

// BGRX rows are the surface's byte order; the X byte that libjpeg sets to 0xFF is cleared.
void ReadRowsInPlace(Decoder& d) {
  JSAMPROW rows[16];
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    const int first = int(d.cinfo.output_scanline);
    const int count = std::min<int>(16, int(d.cinfo.output_height) - first);
    for (int i = 0; i < count; ++i) rows[i] = reinterpret_cast<JSAMPROW>(d.image.row(first + i));
    const int got = int(jpeg_read_scanlines(&d.cinfo, rows, JDIMENSION(count)));
    if (got == 0) break;
    ClearUnusedBytes(d.image.row(first), std::size_t(got) * std::size_t(d.image.width));
  }
  ClearRowsFrom(d, int(d.cinfo.output_scanline));
}

void ReadHeader(Decoder& d, Bytes data) {
  jpeg_mem_src(&d.cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);
  d.headerRead = true;
}

int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1)
      if (int orientation = ExifOrientation(Bytes(m->data, m->data_length))) return orientation;
  return 1;
}

// The eighths (1..8) at which a picture of this size still covers the target both ways, the
// target turned as the picture will be; 8 unless the picture is at least twice the target.
unsigned EighthsFor(std::uint64_t width, std::uint64_t height, TargetSize target, int orientation) {
  std::uint64_t wanted = std::uint64_t(std::max(1, target.width)), wantedHigh = std::uint64_t(std::max(1, target.height));
  if (orientation >= 5) std::swap(wanted, wantedHigh);
  if (width < 2 * wanted || height < 2 * wantedHigh) return 8;
  unsigned eighths = 1;
  while (eighths < 8 && (width * eighths < wanted * 8 || height * eighths < wantedHigh * 8)) ++eighths;
  return eighths;
}

// For a target the pixel limit holds for the size decoded, not the file's: libjpeg then works
// on a few rows at a time, except for progressive files, whose coefficients it holds whole.
// Their memory is capped at what a picture of the limit would take (past it libjpeg stops with
// "backing store not supported", which is 20002 here).
void ScaleForTarget(Decoder& d) {
  const unsigned eighths = EighthsFor(d.cinfo.image_width, d.cinfo.image_height, *d.target, d.orientation);
  d.cinfo.scale_num = eighths;
  d.cinfo.scale_denom = 8;
  d.cinfo.mem->max_memory_to_use = long(std::min<std::uint64_t>(4 * MaxPixels(), 1ull << 40));
  jpeg_calc_output_dimensions(&d.cinfo);
}

// Everything that can make libjpeg call error_exit runs here, between the setjmp and a return;
// nothing in this frame needs a destructor. False when libjpeg failed.
bool RunDecoder(Decoder& d, Bytes data) {
  if (setjmp(d.errors.jump)) return false;
  ReadHeader(d, data);
  d.orientation = OrientationOf(d.cinfo);  // the saved markers go with jpeg_finish_decompress
  const bool cmyk = IsCmyk(d.cinfo);
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  if (d.target) {
    ScaleForTarget(d);
    // Every row is written (a damaged scan decodes as grey), so reused memory needs no clearing.
    d.image = d.storage ? MakeImageIn(std::move(*d.storage), d.cinfo.output_width, d.cinfo.output_height,
                                      d.cinfo.num_components * 8)
                        : MakeImage(d.cinfo.output_width, d.cinfo.output_height, d.cinfo.num_components * 8);
  } else {
    d.image = MakeImage(d.cinfo.image_width, d.cinfo.image_height, d.cinfo.num_components * 8);
  }
  jpeg_start_decompress(&d.cinfo);
  if (cmyk)
    ReadCmykRows(d);
  else
    ReadRowsInPlace(d);
  jpeg_finish_decompress(&d.cinfo);
  return true;
}

bool RunHeader(Decoder& d, Bytes data) {
  if (setjmp(d.errors.jump)) return false;
  ReadHeader(d, data);
  d.orientation = OrientationOf(d.cinfo);
  return true;
}

[[noreturn]] void FailFrom(const Decoder& d) {
  const int code = d.errors.base.msg_code;
  if (code == JERR_IMAGE_TOO_BIG || code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
    Fail(error::kNoMemory, std::string("JPEG: ") + d.errors.message);
  const bool truncated = d.errors.endedEarly || code == JERR_INPUT_EOF || code == JERR_INPUT_EMPTY;
  Fail(!d.headerRead && !truncated ? error::kBadHeader : error::kReadFailed, std::string("JPEG: ") + d.errors.message);
}

HeaderInfo InfoJpeg(Bytes data) {
  Decoder d;
  if (!RunHeader(d, data)) FailFrom(d);
  const bool turned = d.orientation >= 5;
  return {int(turned ? d.cinfo.image_height : d.cinfo.image_width),
          int(turned ? d.cinfo.image_width : d.cinfo.image_height), d.cinfo.num_components * 8};
}

Image Decode(Bytes data, std::optional<TargetSize> target, StoredSize* stored, std::vector<uint32_t>* storage) {
  Decoder d;
  d.target = target;
  d.storage = storage;
  if (!RunDecoder(d, data)) FailFrom(d);
  if (d.errors.endedEarly) Fail(error::kReadFailed, "JPEG: the file ends before its last scan");
  if (stored) {
    const bool turned = d.orientation >= 5;
    stored->width = int(turned ? d.cinfo.image_height : d.cinfo.image_width);
    stored->height = int(turned ? d.cinfo.image_width : d.cinfo.image_height);
  }
  return d.orientation == 1 ? std::move(d.image) : ApplyOrientation(d.image, d.orientation);
}

Image DecodeJpeg(Bytes data, const std::filesystem::path&) { return Decode(data, std::nullopt, nullptr, nullptr); }

Image DecodeJpegFor(Bytes data, TargetSize target, StoredSize* stored, std::vector<uint32_t>* storage) {
  return Decode(data, target, stored, storage);
}

}  // namespace

const FormatEntry kJpegFormat{"JPEG", kExtensions, SniffJpeg, DecodeJpeg, DecodeJpegFor, false, InfoJpeg};

}  // namespace picture
