// korvex: list, test and extract ZIP archives, and build and unpack self-extracting files, with
// the KORVEX library.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host.h"
#include "korvex.h"

using namespace korvex_host;
namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: korvex list ARCHIVE\n"
    "       korvex test ARCHIVE\n"
    "       korvex extract ARCHIVE [-d DIR] [-j] [-o|-n] [-q] [MASK]\n"
    "       korvex sfx STUB ARCHIVE OUT [--user-data FILE]\n"
    "       korvex unsfx SELF [ZIP]\n"
    "       korvex version\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& what, int32_t code, Call call) {
  EndProgressLine();
  std::fprintf(stderr, "korvex: %s: %s\n", what.c_str(), Meaning(code, call).c_str());
  return 1;
}

std::string MethodName(uint16_t method) {
  static const char* names[] = {"Stored", "Shrunk", "Reduce1", "Reduce2", "Reduce3", "Reduce4", "Implode",
                                "Token", "Deflate", "Defl:64"};
  if (method < 10) return names[method];
  if (method == 12) return "BZip2";
  if (method == 14) return "LZMA";
  return "Unk:" + std::to_string(method);
}

std::string LocalDate(std::time_t when) {
  char buf[32];
  std::tm tm{};
  localtime_r(&when, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

int OverlapFailure(const std::string& archive, const ArchiveInfo& info) {
  EndProgressLine();
  std::fprintf(stderr, "korvex: %s: invalid zip file with overlapped components (possible zip bomb): %s overlaps %s\n",
               archive.c_str(), info.overlapName.c_str(), info.overlapOther.c_str());
  return 1;
}

// Sizes and names come from the directory in full: ZIP64 sizes, names escaped for the terminal,
// times from the extra fields where the entry has them.
int List(const std::string& archive) {
  ArchiveInfo info = Inspect(LibraryPath(archive));
  if (info.result != 0) return Fail(archive, info.result, Call::Directory);
  std::printf("      Length    Compressed  Date       Time   Method   Name\n");
  std::printf("------------  ------------  ---------- -----  -------  ----\n");
  uint64_t total = 0, packed = 0;
  for (const EntryInfo& e : info.entries) {
    std::printf("%12llu  %12llu  %s  %-7s  %s%s\n", static_cast<unsigned long long>(e.size),
                static_cast<unsigned long long>(e.compressedSize), LocalDate(e.when).c_str(), MethodName(e.method).c_str(),
                e.shownName.c_str(), e.symlink ? "  (symbolic link)" : "");
    total += e.size;
    packed += e.compressedSize;
  }
  size_t count = info.entries.size();
  std::printf("------------  ------------                             ----\n");
  std::printf("%12llu  %12llu                             %zu %s\n", static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(packed), count, count == 1 ? "file" : "files");
  return 0;
}

// Every entry is extracted into a private folder, checked by the library, and removed again.
int Test(const std::string& archive) {
  std::string name = LibraryPath(archive);
  ZipEntryRec rec{};
  int16_t r = GETFIRSTINZIP(name.c_str(), 0, 0, &rec);
  if (r != 0) return Fail(archive, r, Call::Directory);
  ArchiveInfo info = Inspect(name);
  if (info.overlap) {
    CLOSEZIPFILE(&rec);
    return OverlapFailure(archive, info);
  }
  std::string pattern = (fs::temp_directory_path() / "korvex-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    CLOSEZIPFILE(&rec);
    std::fprintf(stderr, "korvex: cannot make a temporary folder\n");
    return 1;
  }
  fs::path scratch = buf.data();
  InstallCancelKeys();
  SETZIPREPORTFUNC(ReportProgress);
  unsigned failures = 0, count = 0;
  bool cancelled = false;
  for (; r == 0 && !cancelled; r = GETNEXTINZIP(&rec)) {
    ++count;
    std::string entry = Escaped(rec.FileName);
    bool folder = !entry.empty() && (entry.back() == '/' || entry.back() == '\\');
    int16_t result = 0;
    if (!folder) {
      SETZIPREC(&rec);
      std::string out = (scratch / "entry").string();
      result = UNZIPFILE(name.c_str(), out.c_str(), rec.HeaderOffset, 0, 27);
      std::error_code ec;
      fs::remove(out, ec);
    }
    EndProgressLine();
    cancelled = result == KORVEX_E_CANCELLED || Interrupted();
    if (result == 0 && !cancelled) {
      std::printf("    testing: %-50s OK\n", entry.c_str());
    } else {
      ++failures;
      std::printf("    testing: %-50s %s\n", entry.c_str(), Meaning(result != 0 ? result : KORVEX_E_CANCELLED, Call::Extract).c_str());
    }
  }
  CLOSEZIPFILE(&rec);
  SETZIPREPORTFUNC(nullptr);
  RestoreInput();
  std::error_code ec;
  fs::remove_all(scratch, ec);
  std::fflush(stdout);
  if (cancelled) {
    std::fprintf(stderr, "korvex: test: cancelled by the user\n");
    return 1;
  }
  if (failures != 0) {
    std::fprintf(stderr, "korvex: test: %u of %u entries failed in %s\n", failures, count, archive.c_str());
    return 1;
  }
  std::printf("No errors detected in %s (%u entries).\n", archive.c_str(), count);
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  std::string archive, dir, mask;
  bool junk = false, quiet = false;
  Overwrite policy = Overwrite::Ask;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-d" && i + 1 < args.size()) dir = args[++i];
    else if (a == "-j") junk = true;
    else if (a == "-q") quiet = true;
    else if (a == "-o") policy = Overwrite::Always;
    else if (a == "-n") policy = Overwrite::Never;
    else if (!a.empty() && a[0] == '-' && a != "-") return Usage();
    else if (archive.empty()) archive = a;
    else if (mask.empty()) mask = a;
    else return Usage();
  }
  if (archive.empty()) return Usage();
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
  }
  // The library extracts nothing, successfully, from an archive whose directory cannot be read;
  // a person asking for its files is told why instead.
  std::string name = LibraryPath(archive);
  ZipEntryRec probe{};
  int16_t first = GETFIRSTINZIP(name.c_str(), 0, 0, &probe);
  CLOSEZIPFILE(&probe);
  if (first != 0 && ISZIP(name.c_str(), 0)) return Fail(archive, first, Call::Directory);
  ArchiveInfo info = Inspect(name);
  if (info.overlap) return OverlapFailure(archive, info);
  int refused = ReportRefusedNames("korvex", archive, info);

  uint8_t previous = SETRECURSEDIRS(junk ? 0 : 1);
  InstallCancelKeys();
  if (!quiet) StartEntryLines(&info);
  int32_t r = UNZIP(mask.c_str(), name.c_str(), dir.c_str(), ReportProgress, QuestionFor(policy));
  FinishEntryLines(r >= 0);
  RestoreInput();
  SETRECURSEDIRS(previous);
  EndProgressLine();
  if (r < 0) {
    std::string where = CurrentEntryName().empty() ? archive : archive + ": " + CurrentEntryName();
    return Fail(where, r, Call::Extract);
  }
  if (Interrupted()) {
    std::fprintf(stderr, "korvex: extract: cancelled by the user\n");
    return 1;
  }
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "%d %s extracted\n", r, r == 1 ? "entry" : "entries");
  if (refused > 0) {
    std::fprintf(stderr, "korvex: %d %s not extracted: refused names\n", refused, refused == 1 ? "entry" : "entries");
    return 1;
  }
  return 0;
}

int MakeSelf(const std::vector<std::string>& args) {
  std::vector<std::string> plain;
  std::string userDataFile;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--user-data" && i + 1 < args.size()) userDataFile = args[++i];
    else plain.push_back(args[i]);
  }
  if (plain.size() != 3) return Usage();
  std::vector<uint8_t> userData;
  if (!userDataFile.empty()) {
    std::ifstream in(userDataFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "korvex: sfx: cannot read %s\n", userDataFile.c_str());
      return 1;
    }
    userData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (userData.size() > KORVEX_USER_DATA_SIZE) {
      std::fprintf(stderr, "korvex: sfx: user data is larger than %d bytes\n", KORVEX_USER_DATA_SIZE);
      return 1;
    }
    userData.resize(KORVEX_USER_DATA_SIZE, 0);
  }
  const std::string &stub = plain[0], &zip = plain[1], &out = plain[2];
  std::error_code ec;
  if (fs::equivalent(out, stub, ec) || fs::equivalent(out, zip, ec)) {
    std::fprintf(stderr, "korvex: sfx: %s would overwrite its own input\n", out.c_str());
    return 1;
  }
  int32_t r = MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), out.c_str(), userData.empty() ? nullptr : userData.data());
  if (r < 0) return Fail("sfx", r, Call::MakeSelf);
  SelfExtractTrailer trailer{};
  if (!ISZIPSELFEXTRACTFILE(LibraryPath(out).c_str(), &trailer)) {
    std::fprintf(stderr, "korvex: sfx: %s is not a ZIP archive\n", zip.c_str());
    return 1;
  }
  // The result runs where the stub runs: it gets the stub's permission bits.
  struct stat st {};
  if (stat(stub.c_str(), &st) == 0) chmod(out.c_str(), st.st_mode & 0777);
  std::printf("%s: %d bytes of stub and archive, %d bytes unpacked\n", out.c_str(), r, trailer.UnpackedSize);
  return 0;
}

int UnSelf(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Usage();
  std::string zip = args.size() == 2 ? args[1] : std::string();
  int32_t r = EXTRACTZIPFILEFROMSELF(args[0].c_str(), zip.c_str());
  if (r < 0) return Fail("unsfx", r, Call::ExtractFromSelf);
  std::printf("%d bytes of archive written\n", r);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "list" && args.size() == 1) return List(args[0]);
  if (command == "test" && args.size() == 1) return Test(args[0]);
  if (command == "extract") return Extract(args);
  if (command == "sfx") return MakeSelf(args);
  if (command == "unsfx") return UnSelf(args);
  if (command == "version" && args.empty()) {
    std::printf("korvex: KORVEX library version %u.%02u, methods stored, shrunk, imploded, deflated (0x%X)\n",
                GETUNZIPDLLVERSION() / 100, GETUNZIPDLLVERSION() % 100, GETSUPPORTEDMETHODS());
    return 0;
  }
  return Usage();
}
