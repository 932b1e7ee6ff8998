#include "thumbnail_loader.h"

#include <forms/runtime_error.h>
#include <picture/picture.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <jpeglib.h>

namespace saver::setup {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegFails(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

bool IsJpeg(const QByteArray& head) {
  return head.size() >= 3 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xD8 && uchar(head[2]) == 0xFF;
}

// libjpeg-turbo's scaled decoding straight into 32-bit pixels. False when libjpeg refused the
// data (the picture layer then decodes it and names the error) or the decode was cancelled.
bool DecodeJpegScaled(const QByteArray& bytes, QSize box, const std::atomic<bool>& cancelled, QImage& out) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFails;
  errors.manager.emit_message = JpegQuiet;
  // Only memory outside this frame changes between setjmp and a longjmp back to it.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    out = QImage();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  info.scale_num = 1;
  for (unsigned denominator : {8u, 4u, 2u, 1u}) {
    info.scale_denom = denominator;
    jpeg_calc_output_dimensions(&info);
    if (int(info.output_width) >= box.width() || int(info.output_height) >= box.height() || denominator == 1) break;
  }
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  while (info.output_scanline < info.output_height) {
    if (cancelled) {
      jpeg_abort_decompress(&info);
      jpeg_destroy_decompress(&info);
      out = QImage();
      return false;
    }
    JSAMPROW row = out.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

QImage FromDecoded(picture::DecodedPicture& decoded) {
  picture::Image& pixels = decoded.image;
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y)
    std::memcpy(image.scanLine(y), pixels.row(y), std::size_t(pixels.width) * sizeof(uint32_t));
  return image;
}

QImage Fit(const QImage& image, QSize box) {
  if (image.width() <= box.width() && image.height() <= box.height()) return image;
  return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

bool DecodesOnWindowThread(const std::string& path) {
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix == QLatin1String("wmf") || suffix == QLatin1String("gem")) return true;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  // Placeable and plain Windows metafiles.
  return head.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)) || head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
         head.startsWith(QByteArray("\x02\x00\x09\x00", 4));
}

QImage DecodeThumbnail(const std::string& path, QSize box, const std::atomic<bool>& cancelled, int& error) {
  error = 0;
  QFile file(QString::fromStdString(path));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.peek(3);
    if (IsJpeg(head)) {
      QImage image;
      if (DecodeJpegScaled(file.readAll(), box, cancelled, image)) return Fit(image, box);
      if (cancelled) return {};
    }
  }
  try {
    picture::DecodedPicture decoded = picture::DecodeFile(path);
    if (cancelled) return {};
    return Fit(FromDecoded(decoded), box);
  } catch (const forms::RuntimeError& e) {
    error = e.number();
  } catch (const std::bad_alloc&) {
    error = 20002;
  }
  return {};
}

ThumbnailLoader::ThumbnailLoader(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(2); }

ThumbnailLoader::~ThumbnailLoader() {
  Cancel();
  pool_.waitForDone();
}

void ThumbnailLoader::Cancel() {
  if (pending_) *pending_ = true;
  pending_.reset();
}

void ThumbnailLoader::Request(const std::string& path, QSize box) {
  Cancel();
  auto token = std::make_shared<std::atomic<bool>>(false);
  pending_ = token;
  auto deliver = [this, token, path](QImage image, int error) {
    if (*token || pending_ != token) return;
    pending_.reset();
    if (onReady) onReady(path, image, error);
  };
  if (DecodesOnWindowThread(path)) {
    QTimer::singleShot(0, this, [token, path, box, deliver] {
      int error = 0;
      QImage image = DecodeThumbnail(path, box, *token, error);
      deliver(image, error);
    });
    return;
  }
  pool_.start([this, token, path, box, deliver] {
    if (*token) return;
    int error = 0;
    QImage image = DecodeThumbnail(path, box, *token, error);
    if (*token) return;
    QMetaObject::invokeMethod(this, [deliver, image, error] { deliver(image, error); }, Qt::QueuedConnection);
  });
}

}  // namespace saver::setup
