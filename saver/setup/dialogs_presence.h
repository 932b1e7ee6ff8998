#pragma once
// Whether this build has the playlist's dialogs. The placeholder dialogs note at start that they
// are placeholders; real dialogs note nothing. A dialog call that returns false then means "not
// in this build" with the placeholders and "could not open" with real dialogs.
namespace saver::setup {

void NoteDialogsMissing();
bool DialogsMissing();

}  // namespace saver::setup
