// The dialogs of a build that has none yet: every call returns at once, the Edit/Choose calls
// with false, so the setup window says in its help line that the dialog is not in this build.
#include "dialogs_presence.h"
#include "setup_dialogs.h"

namespace saver::setup {
namespace {

class MissingDialogs final : public SetupDialogs {
public:
  bool EditTransitions(QWidget*, ProgramState&, int&) override { return false; }
  bool EditOverlayText(QWidget*, ProgramState&, int&) override { return false; }
  bool ChooseSound(QWidget*, ProgramState&, int&, SoundMode) override { return false; }
  bool ChoosePictures(QWidget*, ProgramState&, int&) override { return false; }
  void PreviewPicture(QWidget*, ProgramState&, int) override {}
  void PreviewTransition(QWidget*, ProgramState&, int) override {}
  void PreviewOverlay(QWidget*, ProgramState&, int) override {}
  void OpenInEditor(QWidget*, ProgramState&, int, EditorKind) override {}
  void ChooseEditor(QWidget*, ProgramState&, EditorKind) override {}
  bool SetPassword(QWidget*, ProgramState&) override { return false; }
};

}  // namespace

SetupDialogs& InstalledDialogs() {
  static MissingDialogs dialogs;
  NoteDialogsMissing();
  return dialogs;
}

}  // namespace saver::setup
