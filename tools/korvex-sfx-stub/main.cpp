// The stub of a self-extracting file: extracts the archive appended to its own executable into
// the current folder, or into the folder given as its argument.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host.h"
#include "korvex.h"

using namespace korvex_host;

// What `korvex sfx` looks for before it takes a program as a stub.
extern "C" __attribute__((used)) const char kKorvexStubMarker[] = "KORVEX-SFX-STUB:self-extracting stub, format 1";

namespace {

// Follows the /proc link because argv[0] may be relative or a bare name found through PATH.
// readlink adds no terminator, so one byte of the buffer is kept for it. An empty result means
// failure.
std::string OwnPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return buf;
}

}  // namespace

// Returns 2 for wrong usage or a request for help, 1 for a failure, a cancel or refused names, and
// 0 when the extraction went through.
int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: %s [FOLDER]\nExtracts the archive this program carries.\n", argv[0]);
    return 2;
  }
  std::string self = OwnPath();
  if (self.empty()) {
    std::fprintf(stderr, "%s: cannot find its own program file\n", argv[0]);
    return 1;
  }
  std::string target = argc == 2 ? argv[1] : "";
  if (!target.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
  }
  SelfExtractTrailer trailer{};
  if (!ISZIPSELFEXTRACTFILE(LibraryPath(self).c_str(), &trailer)) {
    std::fprintf(stderr, "%s: this program carries no archive\n", argv[0]);
    return 1;
  }
  std::string name = LibraryPath(self);
  // The check comes before extraction, so an archive with overlapping parts ends the program
  // before an entry is written.
  ArchiveInfo info = Inspect(name, trailer.ArchiveStart, trailer.ArchiveEnd);
  if (info.overlap) {
    std::fprintf(stderr, "%s: invalid zip file with overlapped components (possible zip bomb): %s overlaps %s\n",
                 argv[0], info.overlapName.c_str(), info.overlapOther.c_str());
    return 1;
  }
  int refused = ReportRefusedNames(argv[0], "archive", info);
  InstallCancelKeys();
  StartEntryLines(&info);
  // A negative result is an error code; otherwise it is the number of entries extracted. The three
  // calls after it come before the result is examined, so success, failure and cancel all pass
  // through them.
  int32_t r = UNZIPSELF(name.c_str(), target.c_str(), ReportProgress, QuestionFor(Overwrite::Ask));
  FinishEntryLines(r >= 0);
  RestoreInput();
  EndProgressLine();
  if (r < 0) {
    std::string where = CurrentEntryName().empty() ? std::string("extract") : CurrentEntryName();
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], where.c_str(), Meaning(r, Call::Extract).c_str());
    return 1;
  }
  if (Interrupted()) {
    std::fprintf(stderr, "%s: cancelled by the user\n", argv[0]);
    return 1;
  }
  std::printf("%d %s extracted\n", r, r == 1 ? "entry" : "entries");
  // Refused names do not stop the other entries but still make the run fail: with 5 extracted and
  // 1 refused, the count of 5 is printed and the exit code is 1.
  if (refused > 0) {
    std::fprintf(stderr, "%s: %d %s not extracted: refused names\n", argv[0], refused, refused == 1 ? "entry" : "entries");
    return 1;
  }
  return 0;
}
