// bench-pictures: how fast and how lean the picture layer decodes, measured against anchors in
// the same run:
//   a 4000x3000 JPEG (quality 90, 4:2:0) decoded by DecodeFile against `djpeg -outfile
//   /dev/null` on the same file (process start measured on an 8x8 JPEG and taken off);
//   the whole picture-decode process against the whole djpeg -bmp, on that file and on an 8x8
//   JPEG (where the start of the process is all there is), and `lumivpro --version` against
//   /bin/true, in turns;
//   the peak memory of that decode (in a child process) against the size of its surface;
//   a 50-megapixel JPEG decoded for a 1920x1080 screen against its decode at full size (time and
//   peak memory);
//   a metafile of huge filled ellipses, refused when its drawing passes the budget, against
//   writing every pixel of its picture once;
//   every sample picture in testdata/pictures decoded from memory, in megapixels per second.
// Times are the best of several rounds. `bench-pictures --quick` runs fewer.
#include <picture/picture.h>

#include "registry.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int g_rounds = 7;

double BestSeconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < g_rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// A photograph-like picture: smooth light with grain, so the entropy coder has real work.
std::vector<std::uint8_t> EncodePhotoJpeg(int width, int height) {
  std::mt19937 random(7);
  std::vector<JSAMPLE> row(std::size_t(width) * 3);
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < width; ++x) {
      const int grain = int(random() % 24) - 12;
      row[std::size_t(x) * 3 + 0] = JSAMPLE(std::clamp(128 + int(100 * std::sin(x / 300.0)) + grain, 0, 255));
      row[std::size_t(x) * 3 + 1] = JSAMPLE(std::clamp(x * 255 / width + grain, 0, 255));
      row[std::size_t(x) * 3 + 2] = JSAMPLE(std::clamp(y * 255 / height + grain + ((x / 64 + y / 64) % 2) * 40, 0, 255));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

double CpuSeconds(const rusage& u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double g_childCpu = 0;  // the last child's user + system time

// Runs `arguments` (the program found on PATH or by its path) to its end, its standard output
// sent to /dev/null; its wall seconds, and its processor time in g_childCpu. Negative when it
// could not run or failed.
double RunProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  static const posix_spawn_file_actions_t quiet = [] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    return actions;
  }();
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  g_childCpu = CpuSeconds(usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Where the whole processes write their pictures: a folder in memory where there is one, so that
// the row measures the two programs and not the disk that other work on the machine shares (a
// file rewritten on ext4 is flushed when it is closed).
std::filesystem::path OutputFolder(const std::filesystem::path& scratch) {
  std::error_code ec;
  const std::filesystem::path memory = std::filesystem::path("/dev/shm") / scratch.filename();
  if (std::filesystem::is_directory("/dev/shm", ec) && std::filesystem::create_directories(memory, ec)) return memory;
  return scratch;
}

// The whole tool against the whole djpeg, each writing its file, in turns (A B A B ...): the
// median of the per-round ratios of wall and processor time.
void BenchWholeProcess(const std::filesystem::path& big, const std::filesystem::path& scratch) {
#ifdef LUMI_PICTURE_DECODE
  const std::filesystem::path out = OutputFolder(scratch);
  const std::vector<std::string> ours = {LUMI_PICTURE_DECODE, big.string(), (out / "ours.ppm").string()};
  const std::vector<std::string> theirs = {"djpeg", "-bmp", "-outfile", (out / "djpeg.bmp").string(), big.string()};
  if (RunProcess(ours) < 0 || RunProcess(theirs) < 0) {
    if (out != scratch) std::filesystem::remove_all(out);
    std::printf("  whole process: picture-decode or djpeg -bmp did not run; skipped\n");
    return;
  }
  std::vector<double> wall, cpu, oursWall, theirWall;
  for (int round = 0; round < std::max(g_rounds, 5); ++round) {
    const double a = RunProcess(ours), aCpu = g_childCpu;
    const double b = RunProcess(theirs), bCpu = g_childCpu;
    oursWall.push_back(a);
    theirWall.push_back(b);
    wall.push_back(a / b);
    cpu.push_back(aCpu / bCpu);
  }
  if (out != scratch) std::filesystem::remove_all(out);
  const double ratio = Median(wall);
  std::printf("  whole process: picture-decode %7.1f ms   djpeg -bmp %7.1f ms (each writing its file in %s)   ratio %.3f "
              "(cpu %.3f)   goal <= 1.00: %s\n",
              Median(oursWall) * 1e3, Median(theirWall) * 1e3, out.parent_path().c_str(), ratio, Median(cpu),
              ratio <= 1.0 ? "PASS" : "not met");
#else
  (void)big;
  (void)scratch;
#endif
}

// Two programs that do little more than start, in turns, many rounds: the median of the
// per-round ratios of wall time.
void BenchStartPair(const char* what, const std::vector<std::string>& ours, const char* anchorName,
                    const std::vector<std::string>& anchor) {
  if (RunProcess(ours) < 0 || RunProcess(anchor) < 0) {
    std::printf("  %s: did not run; skipped\n", what);
    return;
  }
  std::vector<double> ratio, oursWall, theirWall;
  for (int round = 0; round < std::max(g_rounds * 10, 21); ++round) {
    const double a = RunProcess(ours), b = RunProcess(anchor);
    oursWall.push_back(a);
    theirWall.push_back(b);
    ratio.push_back(a / b);
  }
  std::printf("  start: %-40s %6.2f ms   %-26s %6.2f ms   ratio %.3f\n", what, Median(oursWall) * 1e3, anchorName,
              Median(theirWall) * 1e3, Median(ratio));
}

void BenchStart(const std::filesystem::path& tiny, const std::filesystem::path& scratch) {
#ifdef LUMI_PICTURE_DECODE
  BenchStartPair("picture-decode on an 8x8 JPEG", {LUMI_PICTURE_DECODE, tiny.string(), (scratch / "tiny.ppm").string()},
                 "djpeg -bmp on it", {"djpeg", "-bmp", "-outfile", (scratch / "tiny.bmp").string(), tiny.string()});
#endif
#ifdef LUMI_LUMIVPRO
  BenchStartPair("lumivpro --version", {LUMI_LUMIVPRO, "--version"}, "/bin/true", {"/bin/true"});
#endif
  (void)tiny;
  (void)scratch;
}

bool RunDjpeg(const std::filesystem::path& file) {
  const std::string input = file.string();
  char* argv[] = {const_cast<char*>("djpeg"), const_cast<char*>("-outfile"), const_cast<char*>("/dev/null"),
                  const_cast<char*>(input.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  g_childCpu = CpuSeconds(usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// The decode's own peak: the child resets its high-water mark, decodes once, and reports how far
// the mark rose above what it held before.
long PeakKilobytesOfDecode(const std::filesystem::path& file, std::optional<picture::TargetSize> target = std::nullopt) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    malloc_trim(0);  // freed memory still resident would be reused unseen
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmRSS:");
    { const picture::DecodedPicture decoded = picture::DecodeFile(file, target); }
    const long peak = StatusKilobytes("VmHWM:") - before;
    if (write(pipeFds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
    _exit(0);
  }
  close(pipeFds[1]);
  long peak = -1;
  if (read(pipeFds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  return peak;
}

void BenchJpeg(const std::filesystem::path& scratch) {
  const int width = 4000, height = 3000;
  const auto big = scratch / "photo-4000x3000.jpg", tiny = scratch / "tiny.jpg";
  WriteFile(big, EncodePhotoJpeg(width, height));
  WriteFile(tiny, EncodePhotoJpeg(8, 8));
  if (!RunDjpeg(tiny)) {
    std::printf("djpeg not found: the JPEG anchor is skipped (install libjpeg-turbo-progs)\n");
    return;
  }
  // Wall time, and the processor time (user + system) that a loaded machine disturbs less.
  double startCpu = 1e30, djpegCpu = 1e30, oursCpu = 1e30;
  const double start = BestSeconds([&] { RunDjpeg(tiny); startCpu = std::min(startCpu, g_childCpu); });
  const double djpeg = BestSeconds([&] { RunDjpeg(big); djpegCpu = std::min(djpegCpu, g_childCpu); }) - start;
  const double ours = BestSeconds([&] {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    picture::DecodeFile(big);
    getrusage(RUSAGE_SELF, &after);
    oursCpu = std::min(oursCpu, CpuSeconds(after) - CpuSeconds(before));
  });
  djpegCpu -= startCpu;
  std::printf("JPEG 4000x3000 (%.1f MB file)\n", double(std::filesystem::file_size(big)) / 1e6);
  std::printf("  wall: DecodeFile %7.1f ms   djpeg %7.1f ms (process start %.1f ms taken off)   ratio %.3f\n",
              ours * 1e3, djpeg * 1e3, start * 1e3, ours / djpeg);
  std::printf("  cpu:  DecodeFile %7.1f ms   djpeg %7.1f ms (process start %.1f ms taken off)   ratio %.3f\n",
              oursCpu * 1e3, djpegCpu * 1e3, startCpu * 1e3, oursCpu / djpegCpu);
  BenchWholeProcess(big, scratch);
  BenchStart(tiny, scratch);
  const double header = BestSeconds([&] { picture::ReadPictureInfo(big); });
  std::printf("  header only (--info): ReadPictureInfo %7.3f ms   DecodeFile %7.1f ms   ratio %.4f\n", header * 1e3,
              ours * 1e3, header / ours);
  const long peak = PeakKilobytesOfDecode(big);
  const double surface = double(width) * height * 4 / 1024;
  std::printf("  peak memory of the decode %.1f MB, surface %.1f MB   ratio %.3f (goal <= 2.00)\n", peak / 1024.0,
              surface / 1024, peak / surface);
}

void BenchScaledJpeg(const std::filesystem::path& scratch) {
  const auto photo = scratch / "photo-8660x5773.jpg";
  WriteFile(photo, EncodePhotoJpeg(8660, 5773));
  const picture::TargetSize screen{1920, 1080};
  const double full = BestSeconds([&] { picture::DecodeFile(photo); });
  const double scaled = BestSeconds([&] { picture::DecodeFile(photo, screen); });
  const long fullPeak = PeakKilobytesOfDecode(photo), scaledPeak = PeakKilobytesOfDecode(photo, screen);
  const picture::Image image = picture::DecodeFile(photo, screen).image;
  std::printf("\nJPEG 8660x5773 for a 1920x1080 screen (decoded at %dx%d)\n", image.width, image.height);
  std::printf("  time: for the screen %7.1f ms   full size %7.1f ms   ratio %.3f\n", scaled * 1e3, full * 1e3, scaled / full);
  std::printf("  peak memory: for the screen %.1f MB   full size %.1f MB   ratio %.3f\n", scaledPeak / 1024.0,
              fullPeak / 1024.0, double(scaledPeak) / double(fullPeak));
}

// 150 filled ellipses, each far larger than its 4096x4096 picture: refused past the budget.
void BenchMetafileBudget(const std::filesystem::path& scratch) {
  std::vector<std::uint8_t> gem;
  auto word = [&gem](int v) { gem.push_back(std::uint8_t(v & 0xFF)), gem.push_back(std::uint8_t((v >> 8) & 0xFF)); };
  for (int v : {0xFFFF, 15, 0, 0, 0, 0, 32767, 32767, 10837, 10837, 0, 0, 32767, 32767, 0}) word(v);
  for (int v : {23, 0, 1, 0, 1}) word(v);
  for (int i = 0; i < 150; ++i)
    for (int v : {11, 2, 2, 5, 16000, 16000, 32767, 32767, 0, 3600}) word(v);
  word(0xFFFF);
  const auto file = scratch / "ellipses.gem";
  WriteFile(file, gem);
  const double refused = BestSeconds([&] {
    try {
      picture::DecodeFile(file);
    } catch (const std::exception&) {
    }
  });
  const double fill = BestSeconds([&] {
    std::vector<std::uint32_t> pixels(std::size_t(4096) * 4096);
    std::fill(pixels.begin(), pixels.end(), 0x123456u);
  });
  std::printf("\nGEM metafile of %zu bytes drawing 150 ellipses over a 4096x4096 picture\n", gem.size());
  std::printf("  refused after %.1f ms   one fill of the picture %.1f ms   ratio %.1f\n", refused * 1e3, fill * 1e3,
              refused / fill);
}

void BenchSamples() {
  // The real files of other programs; without them, the stand-ins the build made.
  std::filesystem::path root = std::filesystem::path(LUMI_TESTDATA_DIR) / "pictures";
  if (!std::filesystem::exists(root)) root = std::filesystem::path(LUMI_MADE_TESTDATA_DIR) / "pictures";
  if (!std::filesystem::exists(root)) {
    std::printf("no sample pictures at %s\n", root.c_str());
    return;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() != ".png" && entry.path().extension() != ".md")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::printf("\nSample pictures in %s decoded from memory (best of %d)\n", root.c_str(), g_rounds);
  std::printf("  %-34s %-14s %11s %10s %9s\n", "file", "type", "size", "ms", "MP/s");
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    picture::DecodedPicture decoded;
    try {
      decoded = picture::DecodeBytes(bytes, file);
    } catch (const std::exception&) {
      continue;  // the files that must fail
    }
    const double seconds = BestSeconds([&] { picture::DecodeBytes(bytes, file); });
    const double megapixels = double(decoded.info.width) * decoded.info.height / 1e6;
    std::printf("  %-34s %-14s %5dx%-5d %10.3f %9.1f\n", std::filesystem::relative(file, root).c_str(),
                decoded.info.type.c_str(), decoded.info.width, decoded.info.height, seconds * 1e3,
                megapixels / seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) g_rounds = 2;
  const auto scratch = std::filesystem::temp_directory_path() / ("bench-pictures-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  BenchJpeg(scratch);
  BenchScaledJpeg(scratch);
  BenchMetafileBudget(scratch);
  BenchSamples();
  std::filesystem::remove_all(scratch);
  return 0;
}
