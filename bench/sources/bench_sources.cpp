// bench-sources: what a folder show costs before its first slide, as ratios against an anchor
// measured in the same run: reading the names of the same folder with readdir (no show can
// start on a folder without reading its names once).
//
//   1. A folder of 50,000 pictures, in name order: to the first slide row.
//   2. The same with --shuffle 7 (every name listed before the first slide).
//   3. A folder of 49,999 text files and one picture, last in name order: every text file is
//      checked and passed over before the first slide.
#include <show/show.h>
#include <sources/folder_show.h>

#include <QCoreApplication>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
  fs::remove_all(root);
  return 0;
}
