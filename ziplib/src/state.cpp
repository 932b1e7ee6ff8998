#include "state.h"

#include <cstring>

#include <user/user.h>

namespace korvex {

LibraryState& State() {
  static LibraryState state;
  return state;
}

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
