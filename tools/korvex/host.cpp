/*
 * Keeps the terminal side of the hosts as state of the whole process, since the library's report
 * and question callbacks carry no context argument. ReportProgress takes the library's calls,
 * updates the current entry and its byte counts, redraws the line on standard error and queues the
 * entry's line for standard output; EndProgressLine wipes the open line before other text is
 * printed. InstallCancelKeys switches the terminal to raw input and hooks the key state, and
 * RestoreInput must follow to undo both. A question function leaves its answer in a per-thread
 * variable, which the caller resets before an entry and reads after it.
 */
#include "host.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <user/user.h>

namespace korvex_host {
namespace {

volatile std::sig_atomic_t interrupted = 0;
// Sticky: once set it stays set for the life of the process, because the key press that set it has
// been consumed.
std::atomic<bool> escapeSeen{false};
std::mutex inputMutex;  // entries extracted on several threads each look for Escape
// True only while savedTerminal holds settings to go back to, so a second SetRaw(true) cannot save
// the raw settings as the original ones.
bool rawInput = false;
termios savedTerminal{};
std::string currentEntry;  // as the archive stores it: escaped only when it is shown
int64_t entryDone = 0;
int64_t entrySize = 0;
bool lineOpen = false;
timespec lastDraw{};
bool entryLines = false;
thread_local uint8_t lastAnswer = kAnswerNone;  // per thread: one entry at a time on each
std::map<uint32_t, const EntryInfo*> entriesByOffset;
struct PendingLine {
  bool set = false;
  std::string path;
  uint16_t method = 0;
  const EntryInfo* entry = nullptr;
} pending;

// Only a flag is set here; the stopping happens when the key hook is next polled or a caller asks
// Interrupted.
void OnInterrupt(int) {
  interrupted = 1;
  std::signal(SIGINT, SIG_DFL);  // a second Ctrl+C ends the program at once
}

void SetRaw(bool raw) {
  if (!isatty(STDIN_FILENO)) return;
  if (raw && !rawInput) {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    termios t = savedTerminal;
    // Without ICANON a key can be read before Enter is pressed, and without ECHO it does not show
    // up in the progress line. ISIG stays on, so Ctrl+C still raises SIGINT.
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both values 0 a read returns at once when no key waits, which is what ends the loop in
    // EscapeWaiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) rawInput = true;
  } else if (!raw && rawInput) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    rawInput = false;
  }
}

// Reads the waiting input dry and drops everything but the fact that an Escape byte was in it.
// Outside raw mode it must not read, since the read could block until a whole line is typed.
bool EscapeWaiting() {
  if (!rawInput) return false;
  std::lock_guard lock(inputMutex);
  char buf[64];
  ssize_t n;
  while ((n = read(STDIN_FILENO, buf, sizeof buf)) > 0) {
    if (std::memchr(buf, 0x1B, static_cast<size_t>(n)) != nullptr) escapeSeen = true;
  }
  return escapeSeen;
}

// Each unit is kept until ten of the next: 10239 gives "10239 B", 10240 gives "10.0 KB".
std::string Human(int64_t bytes) {
  char buf[32];
  if (bytes < 10 * 1024) std::snprintf(buf, sizeof buf, "%lld B", static_cast<long long>(bytes));
  else if (bytes < 10 * 1024 * 1024) std::snprintf(buf, sizeof buf, "%.1f KB", bytes / 1024.0);
  else std::snprintf(buf, sizeof buf, "%.1f MB", bytes / (1024.0 * 1024.0));
  return buf;
}

bool DrawDue(bool force) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative: from 1.95 s to 2.02 s it is 1000 - 930 = 70 ms, so the
  // next drawing is not due yet.
  int64_t ms = (now.tv_sec - lastDraw.tv_sec) * 1000 + (now.tv_nsec - lastDraw.tv_nsec) / 1000000;
  if (!force && ms < 100) return false;
  lastDraw = now;
  return true;
}

bool StderrIsTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) != 0;
  return terminal;
}

void Draw(bool force) {
  if (!StderrIsTerminal() || !DrawDue(force)) return;
  std::string shown = Escaped(currentEntry);
  // Keeps the end of a long name, where the file name is: "..." and 47 characters fill the 50
  // columns.
  std::string name = shown.size() > 50 ? "..." + shown.substr(shown.size() - 47) : shown;
  int percent = entrySize > 0 ? static_cast<int>(std::min<int64_t>(100, entryDone * 100 / entrySize)) : 100;
  std::fprintf(stderr, "\r\033[K%-50s %3d%%  %s / %s", name.c_str(), percent, Human(entryDone).c_str(),
               Human(entrySize).c_str());
  std::fflush(stderr);
  lineOpen = true;
}

uint8_t AskOnTerminal(const char* name, ZipEntryRec*) {
  EndProgressLine();
  bool wasRaw = rawInput;
  SetRaw(false);
  // Quit is the answer when input ends or Ctrl+C arrives. Otherwise the loop asks again until the
  // first letter is known; a small "a" is not taken for All.
  uint8_t answer = 3;
  for (;;) {
    std::fprintf(stderr, "replace %s? [y]es, [n]o, [A]ll, [q]uit: ", name);
    std::fflush(stderr);
    char line[64];
    if (std::fgets(line, sizeof line, stdin) == nullptr || interrupted) break;
    char c = line[0];
    if (c == 'y' || c == 'Y') { answer = 0; break; }
    if (c == 'n' || c == 'N') { answer = 1; break; }
    if (c == 'A') { answer = 2; break; }
    if (c == 'q' || c == 'Q') { answer = 3; break; }
  }
  if (wasRaw) SetRaw(true);
  return lastAnswer = answer;
}

uint8_t NeverOverwrite(const char*, ZipEntryRec*) { return lastAnswer = 1; }

uint8_t KeepWithNotice(const char* name, ZipEntryRec*) {
  lastAnswer = 1;
  EndProgressLine();
  std::fprintf(stderr, "korvex: kept existing %s (use -o to overwrite)\n", name);
  return 1;
}

}  // namespace

// Codes -1, -20 and -30 mean different things for different calls, so the caller has to name the
// call it made.
std::string Meaning(int32_t code, Call call) {
  switch (code) {
    case 1: return "invalid deflate block header";
    case -1: return call == Call::Directory ? "not a ZIP archive" : "CRC of the extracted data differs from the stored one";
    case -2: return "output file cannot be created or written";
    case -3: return "archive cannot be opened or read, or its data ends early";
    case -4: return "bad local header, corrupt data or damaged directory";
    case -5: return "cancelled by the user";
    case -6: return "compression method not supported";
    case -7: return "entry is encrypted";
    case -8: return "no further entry";
    case -9: return "another extraction is running";
    case -10: return "not a ZIP archive";
    case -11: return "no archive name given";
    case -20: return call == Call::MakeSelf ? "stub cannot be opened" : "self-extracting file cannot be opened";
    case -30: return call == Call::MakeSelf ? "output file cannot be created" : "file carries no self-extracting trailer";
    case -40: return "ZIP archive cannot be opened";
    case -50: return "target archive file already exists";
    case -60: return "target archive file cannot be created";
    case -100: return "extraction aborted";
    case -1000: return "the archive's first entry cannot be read";
    default: return "failure " + std::to_string(code);
  }
}

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The same file under a name of the process's own: an open descriptor, spelt with a "." so that
// the library accepts the name. The descriptor stays open for the life of the program.
std::string DescriptorPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path;
  return "/proc/self/fd/./" + std::to_string(fd);
}

}  // namespace

std::string LibraryPath(const std::string& path) {
  // The library takes a name containing ".exe" for an executable; only a file that is named so
  // is one, not a file in a folder such as "my.exercises".
  if (path.find(".exe") != std::string::npos && !EndsWith(path, ".exe")) return DescriptorPath(path);
  // A dot in a folder's name is enough, so "v1.2/data" passes unchanged; "data" becomes "./data"
  // and "/srv/data" becomes "/srv/./data", which name the same files.
  if (path.empty() || path.find('.') != std::string::npos) return path;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./" + path;
  return path.substr(0, slash + 1) + "./" + path.substr(slash + 1);
}

namespace {

void PrintPendingLine() {
  if (!pending.set) return;
  pending.set = false;
  EndProgressLine();
  std::string line = (pending.method == 0 ? " extracting: " : "  inflating: ") + Escaped(pending.path);
  if (pending.entry != nullptr && pending.entry->symlink) {
    // The link's target is the content of the file just written, so it is read back from there and
    // cut to 256 bytes before escaping.
    std::ifstream in(pending.path, std::ios::binary);
    std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (target.size() > 256) target = target.substr(0, 256) + "...";
    line += "  (symbolic link to " + Escaped(target) + ", written as a regular file)";
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

void StartEntryLines(const ArchiveInfo* info) {
  entryLines = true;
  pending = {};
  entriesByOffset = info != nullptr ? ByHeaderOffset(*info) : std::map<uint32_t, const EntryInfo*>{};
}

void FinishEntryLines(bool lastSucceeded) {
  if (lastSucceeded) PrintPendingLine();
  pending = {};
  entryLines = false;
}

int ReportRefusedNames(const std::string& program, const std::string& archive, const ArchiveInfo& info) {
  int refused = 0;
  for (const EntryInfo& e : info.entries) {
    if (!e.nameHasNul) continue;
    ++refused;
    std::fprintf(stderr, "%s: %s: %s: refused: the stored name holds a NUL byte\n", program.c_str(), archive.c_str(),
                 e.shownName.c_str());
  }
  return refused;
}

// The numbers tell the calls apart: -1/-1 with a name announces the path about to be written, 0/0
// without a name starts an entry, and other non-negative pairs report progress. Either of the
// first two shows that the entry before is done, so its queued line is printed then.
void ReportProgress(const char* name, ZipEntryRec* rec, int32_t total, int32_t written) {
  if (entryLines && total == -1 && written == -1 && rec != nullptr && name != nullptr && name[0] != '\0') {
    PrintPendingLine();
    auto it = entriesByOffset.find(static_cast<uint32_t>(rec->HeaderOffset));
    pending = {true, name, rec->Method, it != entriesByOffset.end() ? it->second : nullptr};
  }
  if (total == 0 && written == 0 && (name == nullptr || name[0] == '\0')) {
    if (entryLines) PrintPendingLine();
    currentEntry = rec != nullptr ? rec->FileName : "";
    entryDone = 0;
    // Read as unsigned 32 bits, so that a size with its top bit set does not turn negative.
    entrySize = rec != nullptr ? static_cast<uint32_t>(rec->Size) : 0;
    Draw(true);
  } else if (total == -1 && written == -1) {
    Draw(true);
  } else if (total >= 0 && written >= 0) {
    // `written` is the size of the latest piece, not a running total.
    entryDone += written;
    if (entrySize == 0 && total != 0x7FFFFFFF) entrySize = total;
    Draw(false);
  }
}

// The reference is to one static string that the next call overwrites.
const std::string& CurrentEntryName() {
  static std::string shown;
  shown = Escaped(currentEntry);
  return shown;
}

void EndProgressLine() {
  if (!lineOpen) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  lineOpen = false;
}

void InstallCancelKeys() {
  // The flags stay zero, so without SA_RESTART a Ctrl+C makes a blocked read fail instead of
  // resuming, and the overwrite question can end.
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  SetRaw(true);
  user::SetKeyStateHook([](int key) -> int16_t {
    if (key != user::VK_ESCAPE) return 0;
    // The top bit means "key is down", as in the Win32 key state functions.
    return (interrupted || EscapeWaiting()) ? static_cast<int16_t>(0x8000) : 0;
  });
}

void RestoreInput() {
  SetRaw(false);
  user::SetKeyStateHook({});
}

// Does not poll the keyboard itself: an Escape counts only once the key hook has read it.
bool Interrupted() { return interrupted != 0 || escapeSeen; }

void ResetLastAnswer() { lastAnswer = kAnswerNone; }
uint8_t LastAnswer() { return lastAnswer; }

ZipQuestionFunc QuestionFor(Overwrite policy) {
  switch (policy) {
    case Overwrite::Always: return nullptr;
    case Overwrite::Never: return NeverOverwrite;
    case Overwrite::Ask: return isatty(STDIN_FILENO) ? AskOnTerminal : KeepWithNotice;
  }
  return nullptr;
}

}  // namespace korvex_host
