// bench-player: what the show costs, as ratios against anchors measured in the same run.
//
//   1. One full-screen present (a 1920x1080 BitBlt onto the player's picture box, painted at
//      once) against memcpy of the same frame, and a present of a 64x64 square against a full
//      frame's present. Goal: the full present within 2x the memcpy.
//   2. PlaySlide of a 4000x3000 JPEG placed with "Fit" on 1920x1080 against decoding the file
//      alone (picture::DecodeFile into new memory) at the size the player decodes it for that
//      screen: the part of a slide no player can avoid. Goal: within 1.15x the decode.
//   3. The resident memory of a show of 1000 slides, after its first slides and at its end.
//   4. A transition on a picture box that lets events run every 15 ms while it draws (as the
//      player's screen does) and one that lets them run at every present, against the same
//      transition on a box that lets none run.
//
// Paired figures are measured in alternating rounds; each is the median of the per-round ratios.
// The bench runs itself under Xvfb (xvfb-run, Qt's xcb platform) when it can, so that a present
// reaches an X server; else, or when QT_QPA_PLATFORM is set, on that platform (offscreen by
// default).
#include <app/state.h>
#include <forms/widgets/application.h>
#include <gdi/gdi.h>
#include <gdi/surface.h>
#include <picture/picture.h>

#include <QGuiApplication>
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

#include "placement.h"
#include "play_slide.h"
#include "player_flags.h"
#include "player_window.h"
#include "slide_picture.h"
#include "zephyra.h"

#ifdef BENCH_PLAYER_X11
#include "present_roads.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The median of the per-round ratios of `measured` to `anchor`, each round timing both.
double MedianRatio(int rounds, int calls, const std::function<void()>& measured, const std::function<void()>& anchor,
                   double* measuredSeconds, double* anchorSeconds) {
  std::vector<double> ratios, times, anchors;
  for (int r = 0; r < rounds; ++r) {
    double a = 0, m = 0;
    for (int order = 0; order < 2; ++order) {  // the order alternates too
      auto start = Clock::now();
      for (int i = 0; i < calls; ++i) (order == r % 2 ? anchor : measured)();
      double t = std::chrono::duration<double>(Clock::now() - start).count() / calls;
      (order == r % 2 ? a : m) = t;
    }
    ratios.push_back(m / a);
    times.push_back(m);
    anchors.push_back(a);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  *measuredSeconds = median(times);
  *anchorSeconds = median(anchors);
  return median(ratios);
}

std::string Verdict(double ratio, double goal) {
  char text[64];
  std::snprintf(text, sizeof text, ratio <= goal ? "PASS" : "%.2fx over the goal", ratio / goal);
  return text;
}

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
  box.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  box.setGeometry(0, 0, W, H);
  box.SyncSurface();
  box.show();
  for (int i = 0; i < 20; ++i) forms::DoEvents();
  forms::MemoryPicture frame;
  frame.Resize(W, H);
  std::vector<uint32_t> from(size_t(W) * H, 0x336699), to(size_t(W) * H);
  auto copy = [&] { std::memcpy(to.data(), from.data(), from.size() * 4); };
  auto present = [&] { gdi::BitBlt(box.hdc(), 0, 0, W, H, frame.hdc(), 0, 0, gdi::SRCCOPY); };
  auto square = [&] { gdi::BitBlt(box.hdc(), 900, 500, 64, 64, frame.hdc(), 0, 0, gdi::SRCCOPY); };
  double presentTime = 0, copyTime = 0, squareTime = 0, fullTime = 0;
  double ratio = MedianRatio(7, 20, present, copy, &presentTime, &copyTime);
  double squareRatio = MedianRatio(7, 20, square, present, &squareTime, &fullTime);
  // Where a present's time goes: the raster layer's copy into a surface no window shows; and,
  // for comparison, Qt's repaint of the frame (paint into its backing store, flush to the
  // server), the path an expose or a box with a widget above it takes.
  forms::MemoryPicture offscreen;
  offscreen.Resize(W, H);
  auto rasterOnly = [&] { gdi::BitBlt(offscreen.hdc(), 0, 0, W, H, frame.hdc(), 0, 0, gdi::SRCCOPY); };
  auto paintOnly = [&] { box.repaint(); };
  double rasterTime = 0, paintTime = 0, copyAgain = 0;
  double rasterRatio = MedianRatio(7, 20, rasterOnly, copy, &rasterTime, &copyAgain);
  double paintRatio = MedianRatio(7, 20, paintOnly, copy, &paintTime, &copyAgain);
  std::printf("present 1920x1080 (%s%s): %7.3f ms   memcpy of the frame %7.3f ms   ratio %.2f   goal <= 2.00   %s\n",
              qPrintable(QGuiApplication::platformName()), std::getenv("LUMI_BENCH_UNDER_XVFB") ? ", Xvfb" : "",
              presentTime * 1e3, copyTime * 1e3, ratio, Verdict(ratio, 2.0).c_str());
  // A large present returns once the server has copied it; a small one may still be on its way.
  // Waiting for the server after every frame gives the whole cost of a frame on the screen.
  auto presentAndWait = [&] {
    present();
    box.WaitUntilShown();
  };
  double waitedTime = 0;
  double waited = MedianRatio(7, 20, presentAndWait, copy, &waitedTime, &copyAgain);
  std::printf("  waiting for the server after each present: %7.3f ms   ratio %.2f to the memcpy   goal <= 2.00   %s\n",
              waitedTime * 1e3, waited, Verdict(waited, 2.0).c_str());
  std::printf("  of which the raster copy %7.3f ms (ratio %.2f to the memcpy), Qt's repaint of the frame "
              "%7.3f ms (ratio %.2f)\n",
              rasterTime * 1e3, rasterRatio, paintTime * 1e3, paintRatio);
  std::printf("present of a 64x64 square: %7.3f ms   against a full frame's present: ratio %.3f\n",
              squareTime * 1e3, squareRatio);
  // The box sends a large copy band by band as it is drawn; without its band hook the same
  // present goes in one piece after the copy (half straight from the surface, half through the
  // ring). Both wait for the server, so each figure is the whole cost of a frame on the screen.
  const gdi::BandHook bands = gdi::SetWindowBandHook(box.hwnd(), {});
  auto banded = [&] {
    gdi::SetWindowBandHook(box.hwnd(), bands);
    presentAndWait();
  };
  auto whole = [&] {
    gdi::SetWindowBandHook(box.hwnd(), {});
    presentAndWait();
  };
  double bandedTime = 0, wholeTime = 0;
  const double bandRatio = MedianRatio(7, 20, banded, whole, &bandedTime, &wholeTime);
  gdi::SetWindowBandHook(box.hwnd(), bands);
  std::printf("  sent in bands as drawn %7.3f ms   in one piece after the copy %7.3f ms   ratio %.2f\n",
              bandedTime * 1e3, wholeTime * 1e3, bandRatio);
#ifdef BENCH_PLAYER_X11
  if (QGuiApplication::platformName() == QLatin1String("xcb")) PrintPresentRoads(W, H);
#endif
}

void BenchLargeSlide(const fs::path& folder) {
  const int W = 1920, H = 1080;
  fs::path file = folder / "photo-4000x3000.jpg";
  if (!Photo(4000, 3000).save(QString::fromStdString(file.string()), "JPEG", 90)) {
    std::printf("large slide: could not write the test photo (no JPEG writer); skipped\n");
    return;
  }
  const auto target = saver::SlideDecodeTarget(file, "Fit", W, H);
  saver::ProgramState state = ShowOf(folder, {SlideFor(file, "Fit")});
  saver::PlayerWindow window(state);
  window.Load();
  window.Cover(QRect(0, 0, W, H));
  window.show();
  window.ShowTimer().SetEnabled(false);
  for (int i = 0; i < 20; ++i) forms::DoEvents();
  auto play = [&] {
    saver::Flags().StopRequested = false;
    saver::PlaySlide(window, 0);
  };
  auto decode = [&] { picture::DecodeFile(file, target); };
  play();  // the first slide makes the work surfaces
  double slideTime = 0, decodeTime = 0;
  double ratio = MedianRatio(7, 1, play, decode, &slideTime, &decodeTime);
  std::printf("PlaySlide 4000x3000 JPEG, Fit on 1920x1080: %7.1f ms   decoding alone (same size) %7.1f ms   "
              "ratio %.2f   goal <= 1.15   %s\n",
              slideTime * 1e3, decodeTime * 1e3, ratio, Verdict(ratio, 1.15).c_str());
  window.close();

  // The slide's own work past the decode is mostly the area-averaging scale of Fit.
  picture::DecodedPicture decoded = picture::DecodeFile(file, target);
  const int w = decoded.image.width, h = decoded.image.height;
  forms::MemoryPicture staging, compose;
  staging.Adopt(gdi::CreateBitmapFromPixels(w, h, std::move(decoded.image.pixels)));
  compose.Resize(W, H);
  gdi::SetStretchBltMode(compose.hdc(), gdi::HALFTONE);
  const saver::Placement fit = saver::PlacementFor("Fit", w, h, W, H);
  auto scale = [&] {
    gdi::StretchBlt(compose.hdc(), fit.fitX, fit.fitY, fit.fitW, fit.fitH, staging.hdc(), 0, 0, w, h, gdi::SRCCOPY);
  };
  double scaleTime = 0;
  double scaleRatio = MedianRatio(7, 1, scale, decode, &scaleTime, &decodeTime);
  std::printf("  of which the scale of %dx%d to %dx%d (halftone) %7.1f ms   ratio %.2f to the decode\n", w, h, fit.fitW,
              fit.fitH, scaleTime * 1e3, scaleRatio);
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

// Runs this program again under a server of its own; false when there is none to be had.
bool RerunUnderXvfb(char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") || std::getenv("LUMI_BENCH_UNDER_XVFB")) return false;
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return false;
  setenv("LUMI_BENCH_UNDER_XVFB", "1", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::fflush(stdout);
  const char* args[] = {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp", argv[0], nullptr};
  execvp("xvfb-run", const_cast<char**>(args));
  unsetenv("QT_QPA_PLATFORM");
  return false;
}

}  // namespace

int main(int, char** argv) {
  RerunUnderXvfb(argv);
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
