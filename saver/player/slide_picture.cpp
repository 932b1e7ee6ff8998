/*
 * Turns a slide's file into a bitmap, with DecodeWhileEventsRun in charge. A file that may be a
 * metafile decodes on the calling thread; other files go to a worker whose result comes back
 * through a shared DecodeJob. The calling thread waits in short turns and runs events between
 * them, and on abandoning it passes thread and job to AbandonedWorkers. Pixel buffers go round: a
 * bitmap's release callback gives its buffer to SparePixels, and the next decode takes it from
 * there.
 */
#include "slide_picture.h"

#include <forms/runtime_error.h>
#include <forms/widgets/application.h>
#include <gdi/surface.h>

#include "placement.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace saver {
namespace {

// The longest wait between two runs of the events during a decode; a job that finishes wakes the
// wait sooner.
constexpr auto kEventsEvery = std::chrono::milliseconds(10);
constexpr int kNoMemory = 20002;

// What a worker hands back. Both the worker and the window thread hold it, so a worker whose
// picture nobody waits for any more still writes into something alive.
struct DecodeJob {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::optional<picture::DecodedPicture> picture;
  std::exception_ptr error;

  // The result and the flag change under one lock. The worker writes nothing after this, so once
  // WaitFor has answered true the window thread reads picture and error without locking.
  void Finish(std::optional<picture::DecodedPicture> decoded, std::exception_ptr failure) {
    std::lock_guard lock(mutex);
    picture = std::move(decoded);
    error = failure;
    done = true;
    finished.notify_all();
  }
  bool WaitFor(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex);
    // The predicate catches a worker that finished before the wait began, and ignores spurious
    // wakeups.
    return finished.wait_for(lock, time, [this] { return done; });
  }
};

// Workers whose pictures were dropped: they run to their end, and the program joins them
// before its static objects go. The picture layer's own tables are made before this list, so
// they outlive it and every worker it waits for.
class AbandonedWorkers {
public:
  static AbandonedWorkers& Get() {
    static AbandonedWorkers workers;
    return workers;
  }
  void Keep(std::thread worker, std::shared_ptr<DecodeJob> job) {
    std::lock_guard lock(mutex_);
    JoinFinished();
    workers_.push_back({std::move(worker), std::move(job)});
  }
  ~AbandonedWorkers() {
    // Destroying a std::thread that is still joinable ends the program, so each one is joined,
    // however long its decode still takes.
    for (Entry& entry : workers_) entry.thread.join();
  }

private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<DecodeJob> job;
  };
  AbandonedWorkers() { picture::SupportedExtensions(); }
  void JoinFinished() {
    // Moves the running workers to the front and leaves the finished ones behind them to be joined
    // and erased. Those joins hardly wait, since Finish is the last thing a worker does.
    auto finished = std::stable_partition(workers_.begin(), workers_.end(), [](Entry& e) {
      std::lock_guard lock(e.job->mutex);
      return !e.job->done;
    });
    for (auto it = finished; it != workers_.end(); ++it) it->thread.join();
    workers_.erase(finished, workers_.end());
  }

  std::mutex mutex_;
  std::vector<Entry> workers_;
};

std::atomic<long> decodes{0};

// The pixels of the picture last taken off the screen, which the next slide decodes into (a
// show of photographs then faults in no new pages and clears none). One picture's at most. It
// lives as long as the program: bitmaps and abandoned workers may give back to it at its end.
class SparePixels {
public:
  static SparePixels& Get() {
    static SparePixels* spare = new SparePixels;
    return *spare;
  }
  std::vector<uint32_t> Take() {
    std::lock_guard lock(mutex_);
    // Leaves the store empty, so two decodes at the same time never share a buffer; the second
    // starts with an empty vector.
    return std::exchange(pixels_, {});
  }
  void Give(std::vector<uint32_t> pixels) {
    std::lock_guard lock(mutex_);
    // Capacity counts, not size, because the allocated memory is what gets reused. The smaller of
    // the two buffers is freed.
    if (pixels.capacity() > pixels_.capacity()) pixels_ = std::move(pixels);
  }

private:
  std::mutex mutex_;
  std::vector<uint32_t> pixels_;
};

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return extension;
}

bool StartsAsJpeg(const std::filesystem::path& file) {
  std::array<unsigned char, 3> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  return in.gcount() == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

picture::DecodedPicture DecodeSlidePicture(const std::filesystem::path& file,
                                           std::optional<picture::TargetSize> screen) {
  // Relaxed order is enough, as the count guards no other data.
  decodes.fetch_add(1, std::memory_order_relaxed);
  return picture::DecodeFile(file, screen, SparePixels::Get().Take());
}

long SlideDecodeCount() { return decodes.load(std::memory_order_relaxed); }

gdi::HBITMAP BitmapOfPicture(picture::DecodedPicture decoded, const std::filesystem::path& file) {
  const int width = decoded.image.width, height = decoded.image.height;
  // The view points into this vector, so the release callback holds a share of it and keeps the
  // pixels alive. The row stride is in bytes: 1920 pixels of 4 bytes make 7680.
  auto pixels = std::make_shared<std::vector<uint32_t>>(std::move(decoded.image.pixels));
  const gdi::PixelView view{pixels->data(), width, height, std::ptrdiff_t(width) * 4};
  gdi::HBITMAP bitmap = gdi::CreateBitmapOverPixels(view, [pixels] { SparePixels::Get().Give(std::move(*pixels)); });
  if (!bitmap) throw forms::RuntimeError(kNoMemory, "no bitmap handle left for " + file.string());
  return bitmap;
}

std::optional<picture::TargetSize> DecodeTargetFor(const std::string& position, int screenWidth,
                                                   int screenHeight) {
  if ((position != "Fit" && position != "Str") || screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
  return picture::TargetSize{screenWidth, screenHeight};
}

std::optional<picture::TargetSize> SlideDecodeTarget(const std::filesystem::path& file, const std::string& position,
                                                     int screenWidth, int screenHeight) {
  auto target = DecodeTargetFor(position, screenWidth, screenHeight);
  if (!target || position != "Fit" || !StartsAsJpeg(file)) return target;
  try {
    const picture::PictureInfo info = picture::ReadPictureInfo(file);
    if (info.width <= 0 || info.height <= 0) return target;
    const Placement asStored = PlacementFor("Fit", info.width, info.height, screenWidth, screenHeight);
    const Placement turned = PlacementFor("Fit", info.height, info.width, screenWidth, screenHeight);
    if (asStored.kind != Placement::Kind::Fit || turned.kind != Placement::Kind::Fit) return target;
    // The orientation that will be shown is not known here, so the larger width and the larger
    // height are taken separately. If the two placements are 1440x1080 as stored and 810x1080
    // turned, the target is 1440x1080, which covers both.
    return picture::TargetSize{std::max(asStored.fitW, turned.fitW), std::max(asStored.fitH, turned.fitH)};
  } catch (const forms::RuntimeError&) {
    return target;  // the decode tells what is wrong with the file
  }
}

bool MayDrawThroughGdi(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  // The name alone decides here, before the file is opened, so even an unreadable .wmf answers
  // yes.
  if (extension == ".wmf" || extension == ".gem") return true;
  std::array<unsigned char, 6> head{};
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  // A missing or very short file answers no; its decode then runs on the worker, and an error from
  // it is rethrown to the caller.
  if (in.gcount() < 4) return false;
  // The words are little-endian: the bytes 01 00 09 00 give word0 = 1 and word1 = 9, a plain WMF.
  const unsigned word0 = head[0] | head[1] << 8, word1 = head[2] | head[3] << 8;
  const bool placeableWmf = head[0] == 0xD7 && head[1] == 0xCD && head[2] == 0xC6 && head[3] == 0x9A;
  const bool plainWmf = (word0 == 1 || word0 == 2) && word1 == 9;
  const bool gemMetafile = word0 == 0xFFFF;
  return placeableWmf || plainWmf || gemMetafile;
}

gdi::HBITMAP DecodeWhileEventsRun(const std::filesystem::path& file, std::optional<picture::TargetSize> screen,
                                  const std::function<bool()>& abandon) {
  if (MayDrawThroughGdi(file)) return BitmapOfPicture(DecodeSlidePicture(file, screen), file);

  auto job = std::make_shared<DecodeJob>();
  // Job, file and screen are captured by value because an abandoned worker outlives this call and
  // its arguments.
  std::thread worker([job, file, screen] {
    try {
      job->Finish(DecodeSlidePicture(file, screen), nullptr);
    } catch (...) {
      // An exception that left the thread function would end the program, so it travels in the job
      // and is rethrown on the window thread.
      job->Finish(std::nullopt, std::current_exception());
    }
  });
  while (!job->WaitFor(kEventsEvery)) {
    forms::DoEvents();
    // Asked right after the events have run, since they are what can end the show. A decode that
    // is done within the first wait never gets here.
    if (abandon()) {
      AbandonedWorkers::Get().Keep(std::move(worker), std::move(job));
      return 0;
    }
  }
  worker.join();
  if (job->error) std::rethrow_exception(job->error);
  // Without an error the job holds a picture, so the optional can be read unchecked.
  return BitmapOfPicture(std::move(*job->picture), file);
}

}  // namespace saver
