// bench-first-slide: how long a host waits for the first slide, as a ratio against an anchor
// measured in the same run.
//
// A host window of 1024x768 on a private Xvfb server; `lumivpro --window-id ID SHOW` is started
// in it and the window is read until the show's first picture stands in it, pixel for pixel at
// sample points. The show is one slide (the demo's 800x600 plasma, centred, no transition), once
// without music and once with the demo tune playing through Debian's default GM SoundFont. The
// anchor is this program decoding the same picture and putting it into a window of its own.
//
// Each start is cut in two: from starting the program to its window inside the host's (process
// start, libraries, Qt), and from there to the first slide. Prints PASS when the second part is
// under 150 ms in both runs (median), else MISSED with the figures.
//   bench-first-slide [ROUNDS]
#include <picture/picture.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "x_test_host.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using saver::test::HostWindow;
using saver::test::SaverProcess;
using saver::test::XServer;

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kGoalMs = 150;

const fs::path kDemo = LUMI_BINARY_DIR "/demo";
const char* const kPicture = "plasma.bmp";
const char* const kTune = "demo.mid";
const char* const kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A one-slide show in the demo's file format: 11 header lines, then 26 fields per row, CR LF.
void WriteShow(const fs::path& file, bool music) {
  std::vector<std::string> lines = {"first slide", kDemo.string() + "/", music ? kTune : "", "30000", "0", "0",
                                    music ? "-1" : "0", "-1", "-1", "", ""};
  std::vector<std::string> row(26);
  row[0] = kDemo.string() + "/";
  row[1] = kPicture;
  row[4] = "0";  // NO EFFECT
  row[5] = "0";
  row[6] = "8";
  row[7] = "False";
  row[8] = "False";
  row[18] = "Ctr";
  lines.insert(lines.end(), row.begin(), row.end());
  lines.insert(lines.end(), 26, "");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

// Where the centred picture lands in the window, and what it should show there.
struct Samples {
  std::vector<std::pair<int, int>> points;  // picture coordinates
  std::vector<uint32_t> colours;
  int left = 0, top = 0, width = 0, height = 0;
};

Samples SamplesOf(const picture::Image& image) {
  Samples s;
  s.width = image.width;
  s.height = image.height;
  s.left = (kWidth - image.width) / 2;
  s.top = (kHeight - image.height) / 2;
  for (int i = 1; i < 12; ++i)
    for (int j = 1; j < 12; ++j) {
      int x = image.width * i / 12, y = image.height * j / 12;
      s.points.emplace_back(x, y);
      s.colours.push_back(image.row(y)[x] & 0xFFFFFF);
    }
  return s;
}

bool Shows(Window window, const Samples& s) {
  Display* d = XServer::Get().display();
  XImage* image = XGetImage(d, window, s.left, s.top, s.width, s.height, AllPlanes, ZPixmap);
  if (!image) return false;
  std::size_t same = 0;
  for (std::size_t i = 0; i < s.points.size(); ++i)
    same += (XGetPixel(image, s.points[i].first, s.points[i].second) & 0xFFFFFF) == s.colours[i];
  XDestroyImage(image);
  return same == s.points.size();
}

// Decoding the picture and putting it into a window: what showing it costs without a player.
double AnchorMs(const Samples& samples) {
  Display* d = XServer::Get().display();
  HostWindow host(0, 0, kWidth, kHeight, 0x000000);
  auto start = Clock::now();
  picture::DecodedPicture decoded = picture::DecodeFile(kDemo / kPicture);
  XImage* image = XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(decoded.image.pixels.data()), unsigned(decoded.image.width),
                               unsigned(decoded.image.height), 32, 0);
  GC gc = XCreateGC(d, host.id(), 0, nullptr);
  XPutImage(d, host.id(), gc, image, 0, 0, samples.left, samples.top, unsigned(decoded.image.width),
            unsigned(decoded.image.height));
  XSync(d, False);
  bool shown = Shows(host.id(), samples);
  double ms = Ms(Clock::now() - start);
  image->data = nullptr;  // the pixels belong to `decoded`
  XDestroyImage(image);
  XFreeGC(d, gc);
  if (!shown) {
    std::printf("the anchor's picture did not show\n");
    std::exit(2);
  }
  return ms;
}

bool HasChildWindow(Window window) {
  Display* d = XServer::Get().display();
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return count > 0;
}

struct Start {
  double window = -1;  // from starting the saver to its window inside the host's
  double slide = -1;   // from starting the saver to its first slide on screen
};

Start FirstSlide(const fs::path& show, const Samples& samples, const fs::path& home) {
  HostWindow host(0, 0, kWidth, kHeight, 0x204060);
  auto start = Clock::now();
  SaverProcess saver({"--window-id", std::to_string(host.id()), show.string()},
                     {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()},
                      {"LUMIVPRO_SOUNDFONT", kSoundFont}});
  Start times;
  while (Ms(Clock::now() - start) < 5000 && saver.Running()) {
    if (times.window < 0 && HasChildWindow(host.id())) times.window = Ms(Clock::now() - start);
    if (Shows(host.id(), samples)) {
      times.slide = Ms(Clock::now() - start);
      if (times.window < 0) times.window = times.slide;  // drawn straight into the host's window
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (times.slide < 0) std::printf("no first slide within 5 s: %s\n", saver.ErrorOutput().c_str());
  saver.Signal(SIGTERM);
  saver.WaitForExit(std::chrono::milliseconds(2000));
  return times;
}

struct Runs {
  std::vector<double> window, afterWindow;
  void Add(const Start& s) {
    window.push_back(s.window);
    afterWindow.push_back(s.slide - s.window);
  }
};

// Prints one row; true when the first slide came within the goal after the window.
bool Report(const char* what, const Runs& runs, double anchor) {
  double w = Median(runs.window), after = Median(runs.afterWindow);
  std::printf("  %-30s start to window %7.1f ms (ratio %5.1f)   window to first slide %7.1f ms (ratio %5.1f)\n",
              what, w, w / anchor, after, after / anchor);
  return after < kGoalMs;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (!XServer::Get().display()) {
    std::printf("Xvfb is not installed; skipped\n");
    return 0;
  }
  if (!fs::exists(kDemo / kPicture) || !fs::exists(kDemo / kTune)) {
    std::printf("the demo show has not been built in %s; skipped\n", kDemo.c_str());
    return 0;
  }
  bool haveSoundFont = fs::exists(kSoundFont);
  char pattern[] = "/tmp/bench-first-slide-XXXXXX";
  fs::path work = mkdtemp(pattern);
  WriteShow(work / "quiet.lvd", false);
  WriteShow(work / "music.lvd", true);
  fs::create_directories(work / "home/.config");

  Samples samples = SamplesOf(picture::DecodeFile(kDemo / kPicture).image);
  std::vector<double> anchor;
  Runs quiet, music;
  bool complete = true;
  for (int r = 0; r < rounds && complete; ++r) {
    anchor.push_back(AnchorMs(samples));
    Start q = FirstSlide(work / "quiet.lvd", samples, work / "home");
    quiet.Add(q);
    complete = q.slide >= 0;
    if (haveSoundFont && complete) {
      Start m = FirstSlide(work / "music.lvd", samples, work / "home");
      music.Add(m);
      complete = m.slide >= 0;
    }
  }
  fs::remove_all(work);
  XServer::Get().Stop();
  if (!complete) return 1;

  double a = Median(anchor);
  std::printf("first slide in a 1024x768 host window, median of %d starts\n", rounds);
  std::printf("  anchor: decode the picture and show it in a window   %7.1f ms\n", a);
  bool pass = Report("lumivpro, no music", quiet, a);
  if (haveSoundFont) {
    pass = Report("lumivpro, music (default-GM)", music, a) && pass;
    std::printf("  music against no music, window to first slide: ratio %.2f\n",
                Median(music.afterWindow) / Median(quiet.afterWindow));
  } else {
    std::printf("  no %s: the run with music skipped\n", kSoundFont);
  }
  if (pass) std::printf("PASS (first slide under %.0f ms after the window exists)\n", kGoalMs);
  else std::printf("MISSED: the first slide came later than %.0f ms after the window\n", kGoalMs);
  return 0;
}
