/*
 * Decides which library state the calling thread works on and sets up the shared one at load.
 * State() returns the state installed by the thread's innermost ThreadStateScope, or else the
 * shared one. Scopes must end in reverse order on the thread that made them, because each puts
 * back the pointer it found.
 */
#include "state.h"

#include <cstring>

#include <user/user.h>

namespace korvex {

namespace {
thread_local LibraryState* threadState = nullptr;
}  // namespace

LibraryState& State() {
  // Built on first use, so Starter can reach it during static initialization.
  static LibraryState state;
  return threadState != nullptr ? *threadState : state;
}

ThreadStateScope::ThreadStateScope(const LibraryState& from) : previous_(threadState) {
  state_.reportProc = from.reportProc;
  state_.reportFunc = from.reportFunc;
  state_.questionFunc = from.questionFunc;
  state_.currentEntry = from.currentEntry;
  state_.overwriteAll = from.overwriteAll;
  state_.recurseDirs = from.recurseDirs;
  state_.waitCursor = from.waitCursor;
  state_.arrowCursor = from.arrowCursor;
  threadState = &state_;
}

ThreadStateScope::~ThreadStateScope() { threadState = previous_; }

void StartLibrary() {
  LibraryState& s = State();
  s.reportProc = nullptr;
  s.reportFunc = nullptr;
  s.questionFunc = nullptr;
  s.currentEntry = ZipEntryRec{};
  s.overwriteAll = false;
  s.recurseDirs = 1;
  s.busy = false;
  s.waitCursor = user::LoadCursor(user::IDC_WAIT);
  s.arrowCursor = user::LoadCursor(user::IDC_ARROW);
}

void ClearCurrentEntry() { std::memset(&State().currentEntry, 0, sizeof(ZipEntryRec)); }

namespace {
// Runs when the shared library is loaded, as the library's start-up code did.
struct Starter {
  Starter() { StartLibrary(); }
} starter;
}  // namespace

}  // namespace korvex
