// bench-check: the peak resident memory of `lumivpro --check` (text and JSON) on a show of
// 100,000 slides, as a ratio against the size of the show file, with the peak of the same
// command on a one-slide show (what the program costs before any slide) and of `--version` (the
// program's start alone) in the same run.
//
// The long show is made here: distinct picture names in a few folders (none of them there, so
// every picture is reported missing, which is the most the check has to keep), sounds on every
// tenth slide, texts, fonts and placements as a show editor writes them.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kGoal = 1.5;  // peak memory at most 1.5 times the file's size

void writeLine(std::ofstream& out, const std::string& value) { out << value << "\r\n"; }

void writeShow(const fs::path& file, int slides) {
  std::ofstream out(file, std::ios::binary);
  for (const char* line : {"A long show", "/home/user/Music/", "theme.mid", "3000", "-1", "-1", "0", "0", "-1", "", ""})
    writeLine(out, line);
  static const char* positions[] = {"Ctr", "Fit", "Str", "Tile"};
  static const char* fonts[] = {"Arial", "Times New Roman", "DejaVu Sans"};
  for (int i = 0; i < slides; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
    std::vector<std::string> f(26);
    f[0] = "/home/user/Pictures/Holiday " + std::to_string(2000 + i / 20000) + "/";
    f[1] = name;
    if (i % 10 == 0) {
      f[2] = "/home/user/Sounds/";
      f[3] = "chime.wav";
    }
    f[4] = std::to_string(i % 54);
    f[5] = "10";
    f[6] = "8";
    f[7] = i % 3 ? "False" : "True";
    f[8] = "False";
    if (i % 4 == 0) f[9] = "Day " + std::to_string(i / 4);
    f[10] = fonts[i % 3];
    f[11] = "&HFFFFFF&";
    f[12] = "24";
    f[13] = std::to_string(i % 39);
    f[14] = "0";
    f[15] = "20";
    f[16] = "True";
    f[18] = positions[i % 4];
    f[19] = "0.25";
    f[20] = "1.5";
    f[21] = "0.75";
    f[22] = "0";
    for (const std::string& value : f) writeLine(out, value);
  }
  for (int k = 0; k < 26; ++k) writeLine(out, k == 18 ? "Ctr" : "");  // the spare row
}

// Runs the program on `arguments` with its output thrown away; the child's peak resident set
// in bytes, or -1 when it did not end with status 0.
const char* gProgram = LUMIVPRO_PROGRAM;

long peakOfRun(const std::vector<std::string>& arguments) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(gProgram)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss * 1024L;
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

}  // namespace

// `bench-check [PROGRAM]`: PROGRAM is another build of lumivpro to measure the same way (an
// earlier revision, for a comparison in one run).
int main(int argc, char** argv) {
  if (argc > 1) gProgram = argv[1];
  fs::path folder = fs::temp_directory_path() / ("bench-check-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path longShow = folder / "long.lvd", shortShow = folder / "short.lvd";
  writeShow(longShow, 100000);
  writeShow(shortShow, 1);
  const double fileBytes = double(fs::file_size(longShow));
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // no settings of the user's are read

  std::printf("%s\nshow of 100000 slides: %.1f MB (the anchor)\n", gProgram, megabytes(fileBytes));
  std::printf("%-24s %8s %12s %8s %20s\n", "command", "peak MB", "x file size", "goal", "above one slide");
  for (const char* format : {"text", "json"}) {
    std::vector<std::string> args{"--check", longShow.string()}, base{"--check", shortShow.string()};
    if (std::string(format) == "json") args.push_back("--json"), base.push_back("--json");
    long peak = peakOfRun(args), basePeak = peakOfRun(base);
    if (peak < 0 || basePeak < 0) {
      std::printf("--check (%s) failed\n", format);
      continue;
    }
    // The one-slide run is what the program and its libraries take before any slide; the
    // last column is what the long show adds to it.
    double ratio = double(peak) / fileBytes;
    std::printf("--check %-16s %8.1f %12.2f %8s %19.2fx  %s\n", format, megabytes(double(peak)), ratio, "<= 1.5",
                double(peak - basePeak) / fileBytes, ratio <= kGoal ? "PASS" : "over");
    std::printf("--check %-16s %8.1f %12.2f\n", (std::string(format) + ", one slide").c_str(),
                megabytes(double(basePeak)), double(basePeak) / fileBytes);
  }
  // The program started and ended with no show read at all: what its libraries take.
  if (long start = peakOfRun({"--version"}); start >= 0)
    std::printf("%-24s %8.1f %12.2f\n", "--version (start alone)", megabytes(double(start)), double(start) / fileBytes);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
