/*
 * Keeps one flag for the whole process: false at first, set once, never cleared.
 */
#include "dialogs_presence.h"

namespace saver::setup {
namespace {

bool& MissingFlag() {
  static bool missing = false;
  return missing;
}

}  // namespace

void NoteDialogsMissing() { MissingFlag() = true; }
bool DialogsMissing() { return MissingFlag(); }

}  // namespace saver::setup
