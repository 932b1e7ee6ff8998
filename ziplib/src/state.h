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

LibraryState& State();
// Library start: clears the callbacks and switches, loads the cursors.
void StartLibrary();
void ClearCurrentEntry();

}  // namespace korvex
