/*
 * Turns an image file into a small QImage without letting an outdated result reach the caller.
 * Request makes a fresh cancel flag, decodes on the pool or, for metafiles, from the event loop,
 * and hands the result to a deliver step on the loader's own thread. The flag is shared with the
 * worker, while pending_ is touched only on the loader's thread and needs no lock.
 */
#include "thumbnail_loader.h"

#include <forms/runtime_error.h>
#include <picture/picture.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <cstring>

namespace saver::setup {
namespace {

// Copies row by row because the two images may pad their rows differently; the result owns its
// pixels.
QImage FromDecoded(picture::DecodedPicture& decoded) {
  picture::Image& pixels = decoded.image;
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y)
    std::memcpy(image.scanLine(y), pixels.row(y), std::size_t(pixels.width) * sizeof(uint32_t));
  return image;
}

// Shrinks but never enlarges: 800x600 in a 160x160 box becomes 160x120, while 100x50 stays as it
// is.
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
  if (cancelled) return {};
  try {
    picture::DecodedPicture decoded = picture::DecodeFile(path, picture::TargetSize{box.width(), box.height()});
    // A running decode is not interrupted, so this check only saves the scaling.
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

// Workers use this object, so it must outlive them; cancelling first lets queued ones return at
// once.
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
    // Cleared before the callback, so that a Request made inside onReady is not wiped out
    // afterwards.
    pending_.reset();
    if (onReady) onReady(path, image, error);
  };
  if (DecodesOnWindowThread(path)) {
    // Deferred so that onReady never runs inside Request itself.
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
