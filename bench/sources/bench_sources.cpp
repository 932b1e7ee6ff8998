// bench-sources: what a folder show costs before its first slide, as ratios against an anchor
// measured in the same run: reading the names of the same folder with readdir (no show can
// start on a folder without reading its names once).
//
//   1. A folder of 50,000 pictures, in name order: to the first slide row.
//   2. The same with --shuffle 7 (every name listed before the first slide).
//   3. A folder of 49,999 text files and one picture, last in name order: every text file is
//      checked and passed over before the first slide.
//   4. A folder show of 4000x3000 photographs on a 1920x1080 player, per slide (the check of the
//      next picture and the slide on the screen): the checked picture handed to the slide,
//      against a check that decodes at the file's own size and a slide that decodes it again.
#include <app/state.h>
#include <forms/widgets/application.h>
#include <play_slide.h>
#include <player_flags.h>
#include <player_window.h>
#include <show/show.h>
#include <sources/folder_show.h>

#include <QImage>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFiles = 50000;

// A 2x2 BMP, the smallest picture the layer reads by content.
std::string TinyBmp() {
  const unsigned char header[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                  2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::string bmp(reinterpret_cast<const char*>(header), sizeof header);
  bmp += std::string(16, '\x40');
  return bmp;
}

void MakeFolder(const fs::path& folder, bool allPictures) {
  fs::create_directories(folder);
  const std::string bmp = TinyBmp();
  char name[32];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "%06d.%s", i, allPictures || i == kFiles - 1 ? "bmp" : "txt");
    std::ofstream(folder / name, std::ios::binary) << (allPictures || i == kFiles - 1 ? bmp : "not a picture\n");
  }
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double Seconds(const std::function<void()>& work, int runs = 5) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    work();
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return Median(samples);
}

double ReadNames(const fs::path& folder) {
  return Seconds([&] {
    std::size_t count = 0;
    DIR* dir = opendir(folder.c_str());
    while (readdir(dir)) ++count;
    closedir(dir);
    if (count < kFiles) std::abort();
  });
}

double FirstSlide(const fs::path& folder, std::optional<uint32_t> seed) {
  return Seconds([&] {
    saver::Show show;
    saver::FolderShowOptions options;
    options.shuffleSeed = seed;
    saver::FolderShow feed(show, std::make_unique<saver::FolderStore>(folder, false), options);
    if (feed.NextRow(-1) == show.SlideCount()) std::abort();  // no picture found
  });
}

QImage Photo(int w, int h, int seed) {
  QImage photo(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(photo.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int r = int(127 + 127 * std::sin((x + seed) / 97.0)), g = int(127 + 127 * std::sin(y / 71.0)), b = (x ^ y) & 0xFF;
      row[x] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
  }
  return photo;
}

// A player on 1920x1080 over its own state, playing the rows a folder show gives it.
struct FolderPlayer {
  saver::ProgramState state;
  std::optional<saver::FolderShow> feed;
  std::optional<saver::PlayerWindow> window;

  FolderPlayer(const fs::path& folder, bool handsOver) {
    state.programFolder = folder.string() + "/";
    state.settings.ClearDesk = -1;
    state.show.header.SlideDelay = 30000;  // the look-ahead's timer never fires: NextRow checks
    saver::FolderShowOptions options;
    options.effect = 0;  // no transition: the picture straight to the screen
    feed.emplace(state.show, std::make_unique<saver::FolderStore>(folder, false), options);
    window.emplace(state);
    if (handsOver) window->SetSlideFeed(&*feed);
    window->Cover(QRect(0, 0, 1920, 1080));
    window->show();
    forms::DoEvents();
  }
  ~FolderPlayer() { window->close(); }
  void Slide() {
    saver::Flags().StopRequested = false;
    saver::PlaySlide(*window, feed->NextRow(-1));
  }
};

void BenchFolderShowSlides(const fs::path& folder) {
  fs::create_directories(folder);
  for (int i = 0; i < 3; ++i)
    if (!Photo(4000, 3000, 500 * i).save(QString::fromStdString((folder / ("photo" + std::to_string(i) + ".jpg")).string()),
                                         "JPEG", 90)) {
      std::printf("folder show slides: no JPEG writer; skipped\n");
      return;
    }
  FolderPlayer handed(folder, true), twice(folder, false);
  handed.Slide(), twice.Slide();  // the first slide makes the work surfaces
  std::vector<double> ratios, handedTimes, twiceTimes;
  for (int round = 0; round < 7; ++round) {
    double t[2] = {0, 0};
    for (int order = 0; order < 2; ++order) {
      FolderPlayer& player = (order == round % 2) ? twice : handed;
      auto start = Clock::now();
      for (int i = 0; i < 3; ++i) player.Slide();
      t[&player == &handed] = std::chrono::duration<double>(Clock::now() - start).count() / 3;
    }
    ratios.push_back(t[1] / t[0]);
    handedTimes.push_back(t[1]);
    twiceTimes.push_back(t[0]);
  }
  std::printf("folder show slide, 4000x3000 JPEG on 1920x1080: decoded once %7.1f ms   checked at full size and "
              "decoded again %7.1f ms   ratio %.2f (median of 7 rounds)\n",
              Median(handedTimes) * 1e3, Median(twiceTimes) * 1e3, Median(ratios));
}

}  // namespace

int main(int, char**) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  forms::EnsureApplication();
  const fs::path root = fs::temp_directory_path() / ("bench-sources-" + std::to_string(::getpid()));
  const fs::path mostlyText = root / "one-picture-last", pictures = root / "all-pictures";
  std::printf("bench-sources: making two folders of %d files in %s\n", kFiles, root.c_str());
  MakeFolder(mostlyText, false);
  MakeFolder(pictures, true);

  const double anchor = ReadNames(mostlyText);
  const double inOrder = FirstSlide(pictures, std::nullopt);
  const double shuffled = FirstSlide(pictures, 7u);
  const double passOver = FirstSlide(mostlyText, std::nullopt);
  std::printf("anchor: readdir of %d names (each figure the median of 5 runs)  1.00\n", kFiles);
  std::printf("first slide, %d pictures, in name order            %6.2f x anchor\n", kFiles, inOrder / anchor);
  std::printf("first slide, %d pictures, --shuffle 7              %6.2f x anchor\n", kFiles, shuffled / anchor);
  std::printf("first slide, %d text files passed over, 1 picture  %6.2f x anchor\n", kFiles - 1, passOver / anchor);
  BenchFolderShowSlides(root / "photographs");
  fs::remove_all(root);
  return 0;
}
