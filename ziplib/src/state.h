#pragma once
// The library-global state shared by every caller while the library stays loaded: the host's
// callbacks, the entry the callbacks are shown, the overwrite and folder switches and the guard
// against nested extractions.
#include <atomic>
#include <cstdint>

#include "korvex.h"

namespace korvex {

struct LibraryState {
  ZipReportProc reportProc = nullptr;
  ZipReportFunc reportFunc = nullptr;
  ZipQuestionFunc questionFunc = nullptr;
  ZipEntryRec currentEntry{};
  bool overwriteAll = false;
  uint8_t recurseDirs = 1;
  std::atomic<bool> busy{false};
  uint16_t waitCursor = 0;
  uint16_t arrowCursor = 0;
};

// The state of the calling thread: the library's own, or the one a ThreadStateScope installed.
LibraryState& State();

// A thread that extracts beside others works on a state of its own while this lives: its
// callbacks, current entry, overwrite switch and busy flag start as copies of `from` (busy
// clear) and are not shared with the other threads.
class ThreadStateScope {
 public:
  explicit ThreadStateScope(const LibraryState& from);
  ThreadStateScope(const ThreadStateScope&) = delete;
  ThreadStateScope& operator=(const ThreadStateScope&) = delete;
  ~ThreadStateScope();

 private:
  LibraryState state_;
  LibraryState* previous_;
};
// Library start: clears the callbacks and switches, loads the cursors.
void StartLibrary();
void ClearCurrentEntry();

}  // namespace korvex
