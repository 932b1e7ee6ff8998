#pragma once
// Thumbnails decoded off the window thread at reduced size, through the picture layer's decode
// for a target size (a JPEG decodes at libjpeg-turbo's smallest scale that still covers the
// box; other formats at their own size) and then scaled into the box. Metafiles are drawn
// through the gdi layer, which belongs to the window thread, so they decode there. A newer
// request cancels an older one: it is not started when it is already cancelled, and only the
// newest result is delivered.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace saver::setup {

// Decodes `path` to fit in `box` (keeping its proportions). On failure returns a null image and
// sets `error` to the picture layer's number; a cancelled decode returns a null image, error 0.
QImage DecodeThumbnail(const std::string& path, QSize box, const std::atomic<bool>& cancelled, int& error);
// True for the files the gdi layer has to draw (metafiles).
bool DecodesOnWindowThread(const std::string& path);

class ThumbnailLoader : public QObject {
public:
  explicit ThumbnailLoader(QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  // Starts a decode; any older one is cancelled and its result dropped.
  void Request(const std::string& path, QSize box);
  void Cancel();
  bool Busy() const { return pending_ != nullptr; }

  // The newest request's picture (null with the error number when it failed).
  std::function<void(const std::string& path, const QImage& image, int error)> onReady;

private:
  QThreadPool pool_;
  std::shared_ptr<std::atomic<bool>> pending_;
};

}  // namespace saver::setup
