// korvex: list, test and extract ZIP archives, and build and unpack self-extracting files, with
// the KORVEX library.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "central.h"
#include "directory.h"
#include "entrypath.h"
#include "extract.h"
#include "host.h"
#include "korvex.h"
#include "masks.h"
#include "parallel_extract.h"

using namespace korvex_host;
namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: korvex list ARCHIVE\n"
    "       korvex test ARCHIVE\n"
    "       korvex extract ARCHIVE [-d DIR] [-j] [-o|-n] [-q|-qq] [--threads N] [MASK...] [-x MASK...]\n"
    "       korvex sfx STUB ARCHIVE OUT [--user-data FILE]\n"
    "       korvex unsfx SELF [ZIP]\n"
    "       korvex version\n";

// Returns the exit status so that callers can end with it. A wrong call prints to standard error
// with status 2, while Help prints the same text to standard output with 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Help() {
  std::fputs(kUsage, stdout);
  return 0;
}

int Fail(const std::string& what, int32_t code, Call call) {
  EndProgressLine();
  std::fprintf(stderr, "korvex: %s: %s\n", what.c_str(), Meaning(code, call).c_str());
  return 1;
}

// The table is indexed by the ZIP method number, 0 to 9, and its names are at most 7 characters
// wide to fit the column in List. Method 8 gives "Deflate", an unlisted 97 gives "Unk:97".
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

// Exit statuses as Info-ZIP unzip documents them, so that scripts written for it can call us.
enum Status {
  kOk = 0,
  kWarning = 1,
  kFormatError = 2,
  kSevereFormatError = 3,
  kNotFound = 9,
  kNoMatch = 11,
  kOverlap = 12,
  kDiskFull = 50,
  kInterrupted = 80,
  kUnsupported = 81,
};

// Collects the exit status over a whole run. The highest number wins whatever the order: a warning
// (1), a full disk (50) and then a format error (2) leave 50.
struct Outcome {
  int status = kOk;
  void Raise(int s) { status = std::max(status, s); }
};

// savedErrno must be taken right after the library call, since printing in between may change
// errno. It matters only for -2, where it separates a full disk from other write failures.
int StatusFor(int32_t code, int savedErrno) {
  switch (code) {
    case -2: return savedErrno == ENOSPC || savedErrno == EDQUOT ? kDiskFull : kWarning;
    case -5:
    case -100: return kInterrupted;
    case -6:
    case -7: return kUnsupported;
    default: return kFormatError;
  }
}

// Gives a write failure its cause from errno where that is known, and leaves the remaining codes
// to Meaning.
std::string EntryMeaning(int32_t code, int savedErrno) {
  if (code == -2 && (savedErrno == ENOSPC || savedErrno == EDQUOT)) return "disk full";
  if (code == -2 && (savedErrno == EACCES || savedErrno == EPERM)) return "permission denied";
  if (code == -2 && savedErrno == EISDIR) return "a folder of that name is in the way";
  if (code == -4) return "bad local header, corrupt data, or data past the entry's size";
  return Meaning(code, Call::Extract);
}

// Opens the walk and says why when it cannot: not there, not a ZIP file, truncated, empty.
// Returns -1 when the walk is open, else the exit status.
int OpenWalk(const std::string& archive, const std::string& name, ZipEntryRec& rec, ArchiveInfo& info) {
  // Asks about the path as the user typed it, not the name made for the library, so that errno and
  // the messages fit what was typed. On a return of -1 the caller holds the open walk in rec and
  // has to end it with CloseZip.
  struct stat st {};
  if (stat(archive.c_str(), &st) != 0) {
    std::fprintf(stderr, "korvex: cannot find or open %s: %s\n", archive.c_str(), std::strerror(errno));
    return kNotFound;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "korvex: %s: is a folder, not a ZIP archive\n", archive.c_str());
    return kNotFound;
  }
  int16_t r = korvex::FirstInZip(name, 0, 0, rec);
  if (r == 0) {
    info = Inspect(name);
    return -1;
  }
  // Needed after a failure too: the entry count of the end record is what tells an empty archive
  // from a damaged one further down.
  info = Inspect(name);
  // Must come before the general read error below: ISZIP recognises the file, so only its
  // directory could not be read.
  if (r == KORVEX_E_READ && ISZIP(name.c_str(), 0)) {
    std::fprintf(stderr, "korvex: %s: truncated archive: its central directory's end record is missing\n", archive.c_str());
    return kNotFound;
  }
  if (r == KORVEX_E_READ) {
    std::fprintf(stderr, "korvex: %s: %s\n", archive.c_str(),
                 access(archive.c_str(), R_OK) != 0 ? "permission denied" : "not a ZIP archive");
    return kNotFound;
  }
  // The end record itself declares no entries, so the lack of a first one is no damage and only a
  // warning.
  if (info.declaredEntries == 0) {
    std::fprintf(stderr, "korvex: warning: %s: zipfile is empty\n", archive.c_str());
    return kWarning;
  }
  std::fprintf(stderr, "korvex: %s: the central directory is damaged at its first entry\n", archive.c_str());
  return kSevereFormatError;
}

// The walk for decoding entries: as OpenWalk, and an archive whose entries overlap is refused
// before anything is decoded. Returns -1 when the walk is open, else the exit status.
int OpenWalkForData(const std::string& archive, const std::string& name, ZipEntryRec& rec, ArchiveInfo& info) {
  int opened = OpenWalk(archive, name, rec, info);
  if (opened >= 0) return opened;
  if (info.overlap) {
    // Callers close the walk only when they get -1, so it has to be closed here before any other
    // status is returned.
    korvex::CloseZip(rec);
    OverlapFailure(archive, info);
    return kOverlap;
  }
  return -1;
}

// Compares the entries met on a complete walk with the number the end record declares; after a
// walk that was broken off the comparison would mean nothing. The wrapped count is let pass: 70000
// entries are stored as 70000 - 65536 = 4464, and the difference is a multiple of 65536.
void ReportDirectoryEnd(const std::string& archive, uint64_t walked, const ArchiveInfo& info, Outcome& outcome) {
  if (walked == info.declaredEntries) return;
  // Writers that know no ZIP64 let the classic record's 16-bit count wrap; unzip takes it so.
  if (!info.zip64 && walked > info.declaredEntries && (walked - info.declaredEntries) % 65536 == 0) return;
  if (walked < info.declaredEntries) {
    // Entry numbers start at 1, so after 7 good entries the damaged one is number 8.
    std::fprintf(stderr, "korvex: %s: entry #%llu: central header missing or damaged (the directory ends after %llu of %llu entries)\n",
                 archive.c_str(), static_cast<unsigned long long>(walked + 1), static_cast<unsigned long long>(walked),
                 static_cast<unsigned long long>(info.declaredEntries));
  } else {
    std::fprintf(stderr, "korvex: %s: the directory holds %llu entries, its end record says %llu\n", archive.c_str(),
                 static_cast<unsigned long long>(walked), static_cast<unsigned long long>(info.declaredEntries));
  }
  outcome.Raise(kSevereFormatError);
}

// As unzip: an archive behind other bytes (a self-extracting program among them) is read with
// its offsets corrected, and that is a warning.
void WarnPrefix(const std::string& archive, const ArchiveInfo& info, Outcome& outcome) {
  if (info.prefixBytes <= 0) return;
  std::fprintf(stderr, "korvex: warning: %s: %lld extra bytes at beginning or within zipfile (attempting to process anyway)\n",
               archive.c_str(), static_cast<long long>(info.prefixBytes));
  outcome.Raise(kWarning);
}

// localName is filled only when the local header spells the name differently, so an empty one
// means there is nothing to tell.
void WarnLocalName(const EntryInfo& e, Outcome& outcome) {
  if (e.localName.empty()) return;
  EndProgressLine();
  std::fprintf(stderr, "korvex: warning: %s: mismatching \"local\" filename (%s), continuing with \"central\" filename version\n",
               e.shownName.c_str(), e.localName.c_str());
  outcome.Raise(kWarning);
}

// A failed entry kept for PrintSummary; `number` is its place in the directory, counted from 1.
struct Failure {
  uint64_t number;
  std::string name, meaning;
};

// Prints the failure at once and also keeps it, because the message may have scrolled away by the
// time the summary comes.
void ReportFailure(const std::string& archive, uint64_t number, const std::string& name, const std::string& meaning,
                   std::vector<Failure>& failures) {
  EndProgressLine();
  std::fprintf(stderr, "korvex: %s: entry #%llu %s: %s\n", archive.c_str(), static_cast<unsigned long long>(number),
               name.c_str(), meaning.c_str());
  failures.push_back({number, name, meaning});
}

// `handled` is the number of entries the command took on: all those walked for Test, only the
// selected ones for Extract.
void PrintSummary(const std::string& archive, const std::vector<Failure>& failures, uint64_t handled) {
  if (failures.empty()) return;
  std::fprintf(stderr, "korvex: %s: %zu of %llu entries failed:\n", archive.c_str(), failures.size(),
               static_cast<unsigned long long>(handled));
  for (const Failure& f : failures) {
    std::fprintf(stderr, "  #%llu %s: %s\n", static_cast<unsigned long long>(f.number), f.name.c_str(), f.meaning.c_str());
  }
}

// Sizes and names come from the directory in full: ZIP64 sizes, names escaped for the terminal,
// times from the extra fields where the entry has them.
int List(const std::string& archive) {
  std::string name = LibraryPath(archive);
  ZipEntryRec rec{};
  ArchiveInfo info;
  int opened = OpenWalk(archive, name, rec, info);
  if (opened >= 0) return opened;
  // The walk was opened only to find out whether the archive can be read. What is listed comes
  // from info, so the walk can be closed before printing.
  korvex::CloseZip(rec);
  Outcome outcome;
  WarnPrefix(archive, info, outcome);
  std::printf("      Length    Compressed  Date       Time   Method   Name\n");
  std::printf("------------  ------------  ---------- -----  -------  ----\n");
  uint64_t total = 0, packed = 0;
  for (const EntryInfo& e : info.entries) {
    std::printf("%12llu  %12llu  %s  %-7s  %s%s\n", static_cast<unsigned long long>(e.size),
                static_cast<unsigned long long>(e.compressedSize), LocalDate(e.When()).c_str(), MethodName(e.method).c_str(),
                e.shownName.c_str(), e.symlink ? "  (symbolic link)" : "");
    total += e.size;
    packed += e.compressedSize;
  }
  size_t count = info.entries.size();
  std::printf("------------  ------------                             ----\n");
  std::printf("%12llu  %12llu                             %zu %s\n", static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(packed), count, count == 1 ? "file" : "files");
  std::fflush(stdout);
  ReportDirectoryEnd(archive, count, info, outcome);
  return outcome.status;
}

// "    testing: NAME   OK", the name padded to 50 columns as printf's %-50s pads it; one line
// per entry of archives with many, so put together without formatting.
void PrintTestedOk(const std::string& entry) {
  std::string line = "    testing: ";
  line += entry;
  // The comparison also keeps the unsigned subtraction from wrapping: a name of 44 bytes gets 6
  // spaces, one of 50 or more gets none.
  if (entry.size() < 50) line.append(50 - entry.size(), ' ');
  line += " OK\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

// Every entry is decoded in memory and checked by the library (CRC, sizes); nothing is written.
// The walk goes on past a failing entry.
int Test(const std::string& archive) {
  std::string name = LibraryPath(archive);
  ZipEntryRec rec{};
  ArchiveInfo info;
  if (int opened = OpenWalkForData(archive, name, rec, info); opened >= 0) return opened;
  // TestEntry decodes straight from the mapped archive, so without a mapping there is nothing to
  // test.
  if (!info.map) {
    korvex::CloseZip(rec);
    std::fprintf(stderr, "korvex: %s: cannot be read: %s\n", archive.c_str(), std::strerror(errno));
    return kWarning;
  }
  const korvex::MappedFile& archiveFile = *info.map;
  // Comes after the early returns, so that none of them leaves the terminal in raw mode; the loop
  // below has no return and always reaches RestoreInput.
  InstallCancelKeys();
  SETZIPREPORTFUNC(ReportProgress);
  Outcome outcome;
  WarnPrefix(archive, info, outcome);
  std::vector<Failure> failures;
  uint64_t count = 0;
  bool cancelled = false;
  // Starts at 0 because OpenWalkForData has already placed the walk on the first entry. NextInZip
  // also runs after a `continue`, which is how the walk gets past a failing entry.
  for (int16_t r = 0; r == 0 && !cancelled; r = korvex::NextInZip(rec)) {
    ++count;
    const korvex::CentralEntry* e = korvex::CurrentCentralEntry(rec);
    bool folder = !e->name.empty() && e->name.back() == '/';
    // info.entries is in step with the walk, with entry 1 at index 0. The walk may get further
    // than the list reaches, and then the entry is tested without the extra findings.
    const EntryInfo* inspected = count <= info.entries.size() ? &info.entries[count - 1] : nullptr;
    const std::string entry = inspected != nullptr ? inspected->shownName : Escaped(e->name);
    int16_t result = 0;
    int savedErrno = 0;
    if (inspected != nullptr && inspected->localMethodDiffers) {
      ReportFailure(archive, count, entry, "local header gives another method than the central directory", failures);
      outcome.Raise(kFormatError);
      continue;
    }
    if (inspected != nullptr) WarnLocalName(*inspected, outcome);
    // A folder entry has no data to decode; its result stays 0 and it is reported as OK.
    if (!folder) {
      SETZIPREC(&rec);
      // Cleared first, so that a value found afterwards does not stem from an earlier call.
      errno = 0;
      result = korvex::TestEntry(archiveFile, static_cast<int64_t>(e->headerOffset), 0, 27, e);
      savedErrno = errno;
    }
    EndProgressLine();
    cancelled = result == KORVEX_E_CANCELLED || Interrupted();
    if (result == 0 && !cancelled) {
      PrintTestedOk(entry);
      continue;
    }
    // An entry that decoded well while the user pressed the cancel key has result 0 but is still
    // recorded as cancelled.
    int32_t code = result != 0 ? result : KORVEX_E_CANCELLED;
    std::printf("    testing: %-50s %s\n", entry.c_str(), EntryMeaning(code, savedErrno).c_str());
    failures.push_back({count, entry, EntryMeaning(code, savedErrno)});
    outcome.Raise(StatusFor(code, savedErrno));
  }
  korvex::CloseZip(rec);
  SETZIPREPORTFUNC(nullptr);
  RestoreInput();
  std::fflush(stdout);
  // Has to return before ReportDirectoryEnd, which would take the entries not reached for missing
  // ones.
  if (cancelled) {
    std::fprintf(stderr, "korvex: test: cancelled by the user\n");
    return kInterrupted;
  }
  ReportDirectoryEnd(archive, count, info, outcome);
  PrintSummary(archive, failures, count);
  if (outcome.status == kOk) std::printf("No errors detected in %s (%llu entries).\n", archive.c_str(), static_cast<unsigned long long>(count));
  else std::fprintf(stderr, "korvex: at least one error was detected in %s\n", archive.c_str());
  return outcome.status;
}

struct ExtractOptions {
  std::string archive, dir;
  Selection selection;
  bool junk = false;
  int quiet = 0;
  Overwrite policy = Overwrite::Ask;
  unsigned threads = 0;  // 0: one per processor
};

// 0 = parsed, else the exit status of a usage error.
int ParseExtract(const std::vector<std::string>& args, ExtractOptions& o) {
  // Options and names may be mixed. The first plain word is the archive, even behind -x; later
  // ones are masks, and from -x on they exclude.
  bool overwrite = false, never = false, excluding = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A -d without a value does not match here and falls through to the unknown options, which end
    // in Usage.
    if (a == "-d" && i + 1 < args.size()) o.dir = args[++i];
    else if (a == "-j") o.junk = true;
    else if (a == "-o") overwrite = true;
    else if (a == "-n") never = true;
    else if (a == "-q") o.quiet = std::max(o.quiet, 1);
    else if (a == "-qq") o.quiet = 2;
    else if (a == "-x") excluding = true;
    else if (a == "--threads" || a.rfind("--threads=", 0) == 0) {
      // The 10 is the length of "--threads=", so "--threads=4" gives "4". A missing value becomes
      // an empty string, which is refused below.
      std::string value = a == "--threads" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(10);
      char* end = nullptr;
      unsigned long n = std::strtoul(value.c_str(), &end, 10);
      // The check of *end refuses "4x". "-1" is refused by the range, since strtoul turns it into
      // a huge unsigned number.
      if (value.empty() || *end != '\0' || n < 1 || n > 1024) {
        std::fprintf(stderr, "korvex: --threads takes a number from 1 to 1024\n");
        return Usage();
      }
      o.threads = static_cast<unsigned>(n);
    }
    else if (!a.empty() && a[0] == '-' && a != "-") return Usage();
    else if (o.archive.empty()) o.archive = a;
    else if (excluding) o.selection.exclude.push_back(a);
    else o.selection.include.push_back(a);
  }
  if (o.archive.empty()) return Usage();
  if (overwrite && never) {
    std::fprintf(stderr, "korvex: -o and -n cannot be used together\n");
    return Usage();
  }
  o.policy = overwrite ? Overwrite::Always : never ? Overwrite::Never : Overwrite::Ask;
  return 0;
}

bool HasDrivePrefix(const std::string& name) {
  // The cast is needed because isalpha is undefined for negative values, which a plain char above
  // 0x7F can have.
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

std::string ShownPath(const std::string& dir, const std::string& below) {
  if (dir.empty()) return below;
  return dir.back() == '/' ? dir + below : dir + "/" + below;
}

// Must be called only after the entry has been extracted, since for a symbolic link the target is
// read back from the file at `path`.
std::string EntryLine(const korvex::CentralEntry& e, const std::string& path) {
  bool folder = !e.name.empty() && e.name.back() == '/';
  std::string line = (folder ? "   creating: " : e.method == 0 ? " extracting: " : "  inflating: ") + Escaped(path);
  if (e.IsSymlink()) {
    std::ifstream in(path, std::ios::binary);
    std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (target.size() > 256) target = target.substr(0, 256) + "...";
    line += "  (symbolic link to " + Escaped(target) + ", written as a regular file)";
  }
  return line;
}

// The search starts before the last character, so a closing slash is not taken for the separator:
// "a/b/" and "a/b" both give "a", and "a" gives an empty string. The result has no closing slash,
// so repeated calls climb to the top.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string WithoutSlash(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// The entries that the walk below will extract, grouped for the workers: entries that write the
// same path share a group, in directory order. Empty when the archive must be extracted serially:
// when one entry's file is another's folder the outcome depends on their order.
std::vector<std::vector<EntryJob>> PlanParallel(const std::string& name, const ExtractOptions& o,
                                                const ArchiveInfo& info) {
  std::vector<std::vector<EntryJob>> groups;
  std::map<std::string, std::size_t> groupOf;
  std::set<std::string> folders;
  // Works on a copy, so that planning leaves alone the `used` marks that Extract later reads to
  // find masks without a match.
  Selection selection = o.selection;
  ZipEntryRec rec{};
  uint64_t number = 0;
  // A second walk with a record of its own, which leaves the caller's open walk where it is. Both
  // count from 1 in directory order, so the numbers in the jobs fit the caller's.
  for (int16_t r = korvex::FirstInZip(name, 0, 0, rec); r == 0; r = korvex::NextInZip(rec)) {
    ++number;
    const korvex::CentralEntry& e = *korvex::CurrentCentralEntry(rec);
    if (!selection.Selects(e.name)) continue;
    const EntryInfo* inspected = number <= info.entries.size() ? &info.entries[number - 1] : nullptr;
    std::optional<std::string> below = korvex::EntryPathBelowTarget(e.name, !o.junk);
    // These conditions have to match the ones under which Extract skips an entry. One planned here
    // but skipped there would be written all the same, without its result being collected.
    if (e.HasNul() || !below || (inspected != nullptr && inspected->localMethodDiffers)) continue;
    // Without the closing slash, a file "a" and a folder "a/" fall into the same group and their
    // clash can be seen below.
    std::string key = WithoutSlash(*below);
    // Adds every folder above the entry: "a/b/c.txt" adds "a/b" and "a".
    for (std::string p = ParentOf(*below); !p.empty(); p = ParentOf(p)) folders.insert(p);
    if (!below->empty() && below->back() == '/') folders.insert(key);
    // For a path already known emplace changes nothing and returns its present group; only a new
    // path gets the next index and a new group.
    auto [it, added] = groupOf.emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(EntryJob{number, rec, e});
  }
  korvex::CloseZip(rec);
  for (const auto& [key, group] : groupOf) {
    const EntryJob& job = groups[group].front();
    bool folderEntry = !job.central.name.empty() && job.central.name.back() == '/';
    // A folder entry "a/" alone may run beside "a/b.txt". A file "a" beside "a/b.txt" forces the
    // serial way, and so does a folder whose path is named more than once. Looking at the group's
    // first entry is enough, because larger groups are refused anyway.
    if (folders.count(key) != 0 && (!folderEntry || groups[group].size() > 1)) return {};
  }
  return groups;
}

// Whether the overwrite question may come up: some entry's file is already there, or the
// archive names a path twice.
bool MayAsk(const std::vector<std::vector<EntryJob>>& groups, const std::string& target, bool junk) {
  for (const auto& g : groups) {
    // The second entry of a group finds the file that the first one wrote, even when the target
    // was empty before.
    if (g.size() > 1) return true;
    std::optional<std::string> below = korvex::EntryPathBelowTarget(g.front().central.name, !junk);
    std::error_code ec;
    // The status of the link itself is taken, so a dangling link counts as present. A failed
    // lookup also differs from not_found and so leads to the serial way. The path is joined
    // without a separator, which `target` therefore has to bring along.
    if (below && !below->empty() && below->back() != '/' && fs::symlink_status(target + *below, ec).type() != fs::file_type::not_found)
      return true;
  }
  return false;
}

// Entries are extracted one by one as FILEUNZIP extracts them (inside the target, links never
// followed, a file replaced only once its CRC checks), but a failing entry is reported and the
// rest still extracted, as unzip does.
int Extract(const std::vector<std::string>& args) {
  ExtractOptions o;
  if (int usage = ParseExtract(args, o); usage != 0) return usage;
  const std::string& archive = o.archive;
  // `name` goes to the library and `archive` into messages, so that the user sees the path as it
  // was typed.
  std::string name = LibraryPath(archive);
  ZipEntryRec rec{};
  ArchiveInfo info;
  if (int opened = OpenWalkForData(archive, name, rec, info); opened >= 0) return opened;
  Outcome outcome;
  if (o.quiet < 2) WarnPrefix(archive, info, outcome);
  if (!o.dir.empty()) {
    std::error_code ec;
    fs::create_directories(o.dir, ec);
  }
  std::string target = korvex::TargetFolder(o.dir);
  // The setting belongs to the library and outlives this call, so the old value is kept and put
  // back at the end.
  uint8_t previous = SETRECURSEDIRS(o.junk ? 0 : 1);
  SETZIPREPORTFUNC(ReportProgress);
  SETZIPQUESTIONFUNC(QuestionFor(o.policy));
  InstallCancelKeys();
  // With more than one thread the entries are extracted ahead on workers and the walk below
  // only collects their results. A question must reach the user in order, so an extraction
  // that may ask one runs serially.
  std::optional<ParallelExtraction> parallel;
  unsigned threads = o.threads != 0 ? o.threads : DefaultThreads();
  if (threads > 1) {
    std::vector<std::vector<EntryJob>> groups = PlanParallel(name, o, info);
    // Under the other policies no question reaches the user, so the files need not be looked up.
    bool mayAsk = o.policy == Overwrite::Ask && MayAsk(groups, target, o.junk);
    // Entries within a group run in order, so a single group would gain nothing from workers; no
    // groups at all is PlanParallel's sign for the serial way.
    if (groups.size() > 1 && !mayAsk)
      parallel.emplace(std::move(groups), threads,
                       WorkerSettings{name, target, QuestionFor(o.policy), ReportProgress, static_cast<uint8_t>(o.junk ? 0 : 1)});
  }
  std::vector<Failure> failures;
  uint64_t number = 0, written = 0, selected = 0;
  for (int16_t r = 0; r == 0; r = korvex::NextInZip(rec)) {
    // Counted before the selection is applied, so that it stays the place in the directory, by
    // which info.entries and the planned jobs are looked up.
    ++number;
    const korvex::CentralEntry& e = *korvex::CurrentCentralEntry(rec);
    std::string shown = Escaped(e.name);
    if (!o.selection.Selects(e.name)) continue;
    ++selected;
    const EntryInfo* inspected = number <= info.entries.size() ? &info.entries[number - 1] : nullptr;
    std::optional<std::string> below = korvex::EntryPathBelowTarget(e.name, !o.junk);
    if (e.HasNul() || !below) {
      EndProgressLine();
      std::fprintf(stderr, "   skipping: %s  (refused: %s)\n", shown.c_str(),
                   e.HasNul() ? "the stored name holds a NUL byte" : "a \"..\" component would lead out of the target folder");
      // A refused name is only a warning and does not enter the list of failures, and the walk
      // goes on.
      outcome.Raise(kWarning);
      continue;
    }
    if (inspected != nullptr && inspected->localMethodDiffers) {
      ReportFailure(archive, number, shown, "local header gives another method than the central directory", failures);
      outcome.Raise(kFormatError);
      continue;
    }
    if (inspected != nullptr && o.quiet < 2) WarnLocalName(*inspected, outcome);
    if (!e.name.empty() && (e.name[0] == '/' || HasDrivePrefix(e.name)) && o.quiet < 2) {
      std::fprintf(stderr, "korvex: warning: stripped the absolute part of the path from %s\n", shown.c_str());
      outcome.Raise(kWarning);
    }
    int32_t result;
    int savedErrno;
    uint8_t answer;
    // Has is asked for each entry, so one that was not planned is still extracted here, on this
    // thread.
    if (parallel && parallel->Has(number)) {
      EntryResult done = parallel->Wait(number);
      // A job that was not run has no result to report, and the walk ends there.
      if (!done.run) break;
      result = done.code;
      savedErrno = done.savedErrno;
      answer = done.lastAnswer;
    } else {
      // A leftover "no" from an earlier entry would make this one look skipped. LastAnswer is per
      // thread, which is why a worker's answer comes back in its EntryResult instead.
      ResetLastAnswer();
      errno = 0;
      result = korvex::ExtractBelowTarget(rec, 0, name, target);
      savedErrno = errno;
      answer = LastAnswer();
    }
    EndProgressLine();
    if (result == 0) {
      // Keeping an existing file also gives result 0. Only the answer shows that nothing was
      // written, so the entry is neither counted nor printed.
      if (answer == kAnswerSkip) continue;
      ++written;
      if (o.quiet == 0 && !(o.junk && !e.name.empty() && e.name.back() == '/'))
        std::printf("%s\n", EntryLine(e, ShownPath(o.dir, *below)).c_str());
      continue;
    }
    ReportFailure(archive, number, shown, EntryMeaning(result, savedErrno), failures);
    outcome.Raise(StatusFor(result, savedErrno));
    // Other failures let the walk go on to the next entry; a cancel or an abort holds for the
    // whole archive.
    if (result == KORVEX_E_CANCELLED || result == KORVEX_E_ABORTED || Interrupted()) break;
  }
  // Goes first, since its settings name the report and question functions that are taken away
  // below.
  parallel.reset();
  // Has to be read before CloseZip. A buffer still there is taken for a walk left before its end,
  // and its entry count must not be held against the end record.
  bool stopped = rec.Buffer != 0;
  korvex::CloseZip(rec);
  RestoreInput();
  SETZIPREPORTFUNC(nullptr);
  SETZIPQUESTIONFUNC(nullptr);
  SETRECURSEDIRS(previous);
  std::fflush(stdout);
  if (Interrupted()) {
    std::fprintf(stderr, "korvex: extract: cancelled by the user\n");
    return kInterrupted;
  }
  if (!stopped) ReportDirectoryEnd(archive, number, info, outcome);
  for (size_t i = 0; i < o.selection.include.size(); ++i) {
    // `used` can be shorter than `include`; a mask beyond its end counts as not matched.
    if (i < o.selection.used.size() && o.selection.used[i]) continue;
    std::fprintf(stderr, "caution: filename not matched:  %s\n", Escaped(o.selection.include[i]).c_str());
    outcome.Raise(kNoMatch);
  }
  PrintSummary(archive, failures, selected);
  // Only for someone at a terminal, so that the standard error of a script stays free of it.
  if (o.quiet < 2 && isatty(STDERR_FILENO))
    std::fprintf(stderr, "%llu %s extracted\n", static_cast<unsigned long long>(written), written == 1 ? "entry" : "entries");
  return outcome.status;
}

// The stub carries a marker of its own; it is spelt here in two pieces so that this program,
// which is no stub, does not carry it.
bool CarriesStubMarker(const std::string& stub) {
  // Reads the whole file, since the marker may be anywhere in it. A file that cannot be opened
  // gives no bytes and thus "no marker", so the caller checks for read access first.
  std::ifstream in(stub, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find(std::string(kStubMarkerHead) + kStubMarkerTail) != std::string::npos;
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
    // The library gets only a pointer without a length, so the block is filled with zeros to its
    // full fixed size.
    userData.resize(KORVEX_USER_DATA_SIZE, 0);
  }
  const std::string &stub = plain[0], &zip = plain[1], &out = plain[2];
  std::error_code ec;
  // Compares the files themselves, not their spelling, so "./a.zip" and a link to it are
  // recognised too. An output that does not exist yet only sets ec and counts as different.
  if (fs::equivalent(out, stub, ec) || fs::equivalent(out, zip, ec)) {
    std::fprintf(stderr, "korvex: sfx: %s would overwrite its own input\n", out.c_str());
    return 1;
  }
  // A stub that cannot be read passes this test, since calling it "not a stub" would hide the real
  // cause.
  if (access(stub.c_str(), R_OK) == 0 && !CarriesStubMarker(stub)) {
    std::fprintf(stderr, "korvex: sfx: %s is not a self-extracting stub of korvex (korvex-sfx-stub)\n", stub.c_str());
    return 1;
  }
  // Built under a temporary name beside the output and renamed only when complete, so that no
  // partial program is ever left under the name.
  std::vector<char> temp(out.begin(), out.end());
  for (char c : std::string(".part-XXXXXX")) temp.push_back(c);
  temp.push_back('\0');
  // mkstemp writes the chosen letters over the X's, hence the writable buffer ending in a NUL.
  // With the file in the output's own folder, the rename does not have to cross file systems.
  int fd = mkstemp(temp.data());
  if (fd < 0) return Fail("sfx", KORVEX_E_SFX_CREATE, Call::MakeSelf);
  // Only the reserved name is needed; the library opens the file by name itself. From here on each
  // failure has to call discard.
  close(fd);
  std::string part = temp.data();
  auto discard = [&part] { unlink(part.c_str()); };
  int32_t r = MAKEZIPSELFEXTRACTARCHIVE(stub.c_str(), zip.c_str(), part.c_str(), userData.empty() ? nullptr : userData.data());
  if (r < 0) {
    discard();
    return Fail("sfx", r, Call::MakeSelf);
  }
  SelfExtractTrailer trailer{};
  // Reads the finished file back, which also supplies the unpacked size for the last message.
  // LibraryPath is needed because an output "setup.exe" makes a temporary name with ".exe" in its
  // middle.
  if (!ISZIPSELFEXTRACTFILE(LibraryPath(part).c_str(), &trailer)) {
    discard();
    std::fprintf(stderr, "korvex: sfx: %s is not a ZIP archive\n", zip.c_str());
    return 1;
  }
  // The result runs where the stub runs: the stub's permission bits, executable by its owner.
  struct stat st {};
  // mkstemp creates the file for its owner alone, so the mode has to be set. Of the stub's mode
  // only the nine permission bits are taken: 0644 becomes 0744. Without a readable mode it is
  // 0755.
  mode_t mode = stat(stub.c_str(), &st) == 0 ? (st.st_mode & 0777) | S_IXUSR : 0755;
  if (chmod(part.c_str(), mode) != 0 || rename(part.c_str(), out.c_str()) != 0) {
    // Saved first, because the unlink in discard may change errno.
    int saved = errno;
    discard();
    std::fprintf(stderr, "korvex: sfx: cannot write %s: %s\n", out.c_str(), std::strerror(saved));
    return 1;
  }
  std::printf("%s: %d bytes of stub and archive, %d bytes unpacked\n", out.c_str(), r, trailer.UnpackedSize);
  return 0;
}

int UnSelf(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return Usage();
  std::string zip = args.size() == 2 ? args[1] : std::string();
  int32_t r = EXTRACTZIPFILEFROMSELF(args[0].c_str(), zip.c_str());
  // A negative value is an error code; from 0 up it is the number of bytes written.
  if (r < 0) return Fail("unsfx", r, Call::ExtractFromSelf);
  std::printf("%d bytes of archive written\n", r);
  return 0;
}

}  // namespace

// Only picks the command. The number of arguments is checked here for list, test and version, and
// by the functions themselves for extract, sfx and unsfx; whatever fits nothing reaches Usage at
// the end.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") return Help();
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "list" && args.size() == 1) return List(args[0]);
  if (command == "test" && args.size() == 1) return Test(args[0]);
  if (command == "extract") return Extract(args);
  if (command == "sfx") return MakeSelf(args);
  if (command == "unsfx") return UnSelf(args);
  if (command == "version" && args.empty()) {
    // The version number carries two decimal places: 205 would print as "2.05".
    std::printf("korvex: KORVEX library version %u.%02u, methods stored, shrunk, imploded, deflated (0x%X)\n",
                GETUNZIPDLLVERSION() / 100, GETUNZIPDLLVERSION() % 100, GETSUPPORTEDMETHODS());
    return 0;
  }
  return Usage();
}
