// WebP through libwebp: lossy, lossless and extended files; of an animation, the first frame on
// its canvas. Alpha is composited over black; an EXIF chunk's orientation is applied.
#include "module_decoders.h"

#include "alpha.h"
#include "exif_orientation.h"
#include "signatures.h"

#include <cstring>
#include <webp/decode.h>
#include <webp/demux.h>

namespace picture {

namespace {

void CompositeOverBlack(Image& image) {
  for (uint32_t& p : image.pixels) p = OverBlack(p);
}

Image FirstAnimationFrame(Bytes data, int depth) {
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // This mode leaves the colour unmultiplied by alpha, as the single-picture path does, so
  // CompositeOverBlack can treat both alike.
  options.color_mode = MODE_BGRA;
  const WebPData webpData{data.data(), data.size()};
  // Releases the decoder however the function is left, including through a Fail below.
  struct Decoder {
    WebPAnimDecoder* d;
    ~Decoder() { WebPAnimDecoderDelete(d); }
  } decoder{WebPAnimDecoderNew(&webpData, &options)};
  WebPAnimInfo info{};
  if (!decoder.d || !WebPAnimDecoderGetInfo(decoder.d, &info))
    Fail(error::kBadHeader, "WebP: the animation cannot be read");
  // Sized by the canvas, not by the first frame, which may cover only part of it.
  Image image = MakeImage(info.canvas_width, info.canvas_height, depth);
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.d, &frame, &timestamp))
    Fail(error::kReadFailed, "WebP: the first frame is damaged");
  // The frame buffer belongs to the decoder and goes away with it, so the pixels are copied out
  // before returning.
  std::memcpy(image.pixels.data(), frame, image.pixels.size() * 4);
  return image;
}

// The orientation in an extended file's EXIF chunk; 0 without one.
int OrientationOf(Bytes data) {
  const WebPData webpData{data.data(), data.size()};
  WebPDemuxer* demux = WebPDemux(&webpData);
  // A file the demuxer cannot take whole counts as having no orientation, rather than as an error.
  if (!demux) return 0;
  int orientation = 0;
  WebPChunkIterator chunk{};
  // Chunk numbers start at 1, so this asks for the first EXIF chunk. Its bytes are used before the
  // iterator and demuxer are released.
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
    orientation = ExifBlockOrientation(Bytes(chunk.chunk.bytes, chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demux);
  return orientation;
}

WebPBitstreamFeatures FeaturesOf(Bytes data) {
  WebPBitstreamFeatures features{};
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  // A file cut short is told apart from one whose header is wrong, so the two get different error
  // codes.
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) Fail(error::kReadFailed, "WebP: the file ends early");
  if (status != VP8_STATUS_OK) Fail(error::kBadHeader, "WebP: not a picture this decoder reads");
  return features;
}

HeaderInfo InfoWebp(Bytes data) {
  const WebPBitstreamFeatures features = FeaturesOf(data);
  // Orientations 5 to 8 swap the axes: a stored 400 x 300 picture with orientation 6 is reported
  // as 300 x 400, matching what DecodeWebp returns.
  const bool turned = OrientationOf(data) >= 5;
  return {turned ? features.height : features.width, turned ? features.width : features.height,
          features.has_alpha ? 32 : 24};
}

Image DecodeWebp(Bytes data, const std::filesystem::path&) {
  const WebPBitstreamFeatures features = FeaturesOf(data);
  // Checked before any pixel memory is allocated or the animation decoder is started.
  CheckDimensions(features.width, features.height);
  const int depth = features.has_alpha ? 32 : 24;

  Image image = features.has_animation ? FirstAnimationFrame(data, depth)
                                       : MakeImage(features.width, features.height, depth);
  if (!features.has_animation) {
    auto* out = reinterpret_cast<std::uint8_t*>(image.pixels.data());
    // The last argument is the row stride in bytes, four per pixel. Null means failure, and the
    // partly filled image is dropped.
    if (!WebPDecodeBGRAInto(data.data(), data.size(), out, image.pixels.size() * 4, image.width * 4))
      Fail(error::kReadFailed, "WebP: the picture data is damaged or cut short");
  }
  CompositeOverBlack(image);
  const int orientation = OrientationOf(data);
  // 0 (no tag) and 1 (upright) both leave the picture as stored.
  return orientation > 1 ? ApplyOrientation(image, orientation) : image;
}

}  // namespace

const FormatEntry kWebpDecoder{"WebP", kWebpExtensions, SniffWebp, DecodeWebp, nullptr, false, InfoWebp};

}  // namespace picture
