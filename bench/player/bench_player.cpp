// bench-player: what the show costs, as ratios against anchors measured in the same run.
//
//   1. One full-screen present (a 1920x1080 BitBlt onto the player's picture box, painted at
//      once) against memcpy of the same frame.
//   2. PlaySlide of a 4000x3000 JPEG placed with "Fit" on 1920x1080 against decoding the file
//      alone (the part of a slide no player can avoid).
//   3. The resident memory of a show of 1000 slides, after its first slides and at its end.
//   4. A transition on a picture box that lets events run every 15 ms while it draws (as the
//      player's screen does) and one that lets them run at every present, against the same
//      transition on a box that lets none run.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <app/state.h>
#include <forms/widgets/application.h>
#include <gdi/gdi.h>
#include <picture/picture.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "play_slide.h"
#include "player_flags.h"
#include "player_window.h"
#include "zephyra.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The best of `rounds` runs of `body`, in seconds per call.
double Best(int rounds, int calls, const std::function<void()>& body) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) body();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / calls);
  }
  return best;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QImage Photo(int w, int h) {
  QImage photo(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(photo.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int r = int(127 + 127 * std::sin(x / 97.0)), g = int(127 + 127 * std::sin(y / 71.0)), b = (x ^ y) & 0xFF;
      row[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
  }
  return photo;
}

saver::Slide SlideFor(const fs::path& file, const char* position) {
  saver::Slide slide;
  slide[saver::field::ImagePath] = file.parent_path().string() + "/";
  slide[saver::field::ImageFile] = file.filename().string();
  slide[saver::field::EffectNumber] = "0";  // NO EFFECT: the final copy only
  slide[saver::field::EffectGrain] = "8";
  slide[saver::field::ClearFirst] = "False";
  slide[saver::field::ImageAreaOnly] = "False";
  slide[saver::field::Position] = position;
  return slide;
}

saver::ProgramState ShowOf(const fs::path& folder, std::vector<saver::Slide> slides) {
  saver::ProgramState state;
  state.programFolder = folder.string() + "/";
  state.settings.ClearDesk = -1;
  state.show.header.SlideDelay = 1000;
  state.show.header.UseTransitions = -1;
  slides.push_back(saver::Slide{});
  state.show.slides = slides;
  return state;
}

void BenchPresent() {
  const int W = 1920, H = 1080;
  forms::PictureBox box;
  box.resize(W, H);
  box.SyncSurface();
  box.show();
  forms::DoEvents();
  forms::MemoryPicture frame;
  frame.Resize(W, H);
  std::vector<uint32_t> from(size_t(W) * H, 0x336699), to(size_t(W) * H);
  double copy = Best(5, 20, [&] { std::memcpy(to.data(), from.data(), from.size() * 4); });
  double present = Best(5, 20, [&] { gdi::BitBlt(box.hdc(), 0, 0, W, H, frame.hdc(), 0, 0, gdi::SRCCOPY); });
  std::printf("present 1920x1080:   %8.3f ms   memcpy of the frame %8.3f ms   ratio %.2f\n", present * 1e3,
              copy * 1e3, present / copy);
}

void BenchLargeSlide(const fs::path& folder) {
  fs::path file = folder / "photo-4000x3000.jpg";
  if (!Photo(4000, 3000).save(QString::fromStdString(file.string()), "JPEG", 90)) {
    std::printf("large slide: could not write the test photo (no JPEG writer); skipped\n");
    return;
  }
  double decode = Best(3, 1, [&] { picture::DecodeFile(file); });
  saver::ProgramState state = ShowOf(folder, {SlideFor(file, "Fit")});
  saver::PlayerWindow window(state);
  window.Load();
  window.Cover(QRect(0, 0, 1920, 1080));
  window.show();
  window.ShowTimer().SetEnabled(false);
  forms::DoEvents();
  double slide = Best(3, 1, [&] {
    saver::Flags().StopRequested = false;
    saver::PlaySlide(window, 0);
  });
  std::printf("PlaySlide 4000x3000 JPEG, Fit on 1920x1080: %8.1f ms   decoding alone %8.1f ms   ratio %.2f\n",
              slide * 1e3, decode * 1e3, slide / decode);
  window.close();
}

void BenchLongShow(const fs::path& folder) {
  const int kSlides = 1000;
  std::vector<saver::Slide> slides;
  const char* positions[] = {"Ctr", "Fit", "Str", "Tile", "BR"};
  for (int i = 0; i < 5; ++i) {
    fs::path file = folder / ("slide" + std::to_string(i) + ".bmp");
    Photo(320 + 40 * i, 240 + 30 * i).save(QString::fromStdString(file.string()), "BMP");
    slides.push_back(SlideFor(file, positions[i]));
  }
  saver::ProgramState state = ShowOf(folder, slides);
  saver::PlayerWindow window(state);
  window.Load();
  window.Cover(QRect(0, 0, 1280, 720));
  window.show();
  window.ShowTimer().SetEnabled(false);
  forms::DoEvents();
  long atStart = 0;
  int handlesAtStart = 0;
  for (int i = 0; i < kSlides; ++i) {
    saver::Flags().StopRequested = false;
    saver::PlaySlide(window, i % 5);
    if (i == 20) atStart = ResidentKilobytes(), handlesAtStart = gdi::LiveHandleCount();
  }
  long atEnd = ResidentKilobytes();
  std::printf("1000 slides: resident %ld kB after 20 slides, %ld kB at the end (growth %ld kB); "
              "gdi handles %d and %d\n",
              atStart, atEnd, atEnd - atStart, handlesAtStart, gdi::LiveHandleCount());
  window.close();
}

void BenchTransitionWithEvents() {
  const int W = 1280, H = 720;
  forms::PictureBox box;
  box.resize(W, H);
  box.SyncSurface();
  box.show();
  forms::DoEvents();
  forms::MemoryPicture picture;
  picture.Resize(W, H);
  // "Slide Left" in steps of 4 pixels: 320 frames, each a whole-rectangle present.
  auto transition = [&] { saver::Zephyra::Get().DoEffect(box.hdc(), 0, 0, W, H, picture.hdc(), 0, 0, 4, 0, 4); };
  // Rounds alternate between the three boxes, so that a busy moment hits them alike.
  double quiet = 1e9, throttled = 1e9, everyFrame = 1e9;
  for (int round = 0; round < 5; ++round) {
    box.LetEventsRunWhileDrawing(0, {});
    quiet = std::min(quiet, Best(1, 1, transition));
    box.LetEventsRunWhileDrawing(15, [] { return false; });
    throttled = std::min(throttled, Best(1, 1, transition));
    box.LetEventsRunWhileDrawing(0, [] { return false; });
    everyFrame = std::min(everyFrame, Best(1, 1, transition));
  }
  box.LetEventsRunWhileDrawing(0, {});
  std::printf("transition 1280x720, 320 frames: events every 15 ms %8.1f ms, at every present %8.1f ms, "
              "none %8.1f ms   ratios %.2f and %.2f\n",
              throttled * 1e3, everyFrame * 1e3, quiet * 1e3, throttled / quiet, everyFrame / quiet);
}

}  // namespace

int main() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  forms::EnsureApplication();
  fs::path folder = fs::temp_directory_path() / ("bench-player-" + std::to_string(getpid()));
  fs::create_directories(folder);
  BenchPresent();
  BenchLargeSlide(folder);
  BenchLongShow(folder);
  BenchTransitionWithEvents();
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
