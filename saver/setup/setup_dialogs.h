#pragma once
// What the setup window opens from its columns, menus and buttons. Each call is modal and
// returns when its window has closed; the setup window refreshes afterwards.
#include <show/show.h>
class QWidget;
namespace saver { struct ProgramState; }
namespace saver::setup {
enum class SoundMode { Sound, Midi };
enum class EditorKind { Image, Sound };
class SetupDialogs {
 public:
  virtual ~SetupDialogs() = default;
  // Each Edit/Choose returns false when the dialog could not open (the window then shows its
  // "could not open" text). currentRow is the shared current slide and may be moved by the dialog.
  virtual bool EditTransitions(QWidget* parent, ProgramState& program, int& currentRow) = 0;
  virtual bool EditOverlayText(QWidget* parent, ProgramState& program, int& currentRow) = 0;
  virtual bool ChooseSound(QWidget* parent, ProgramState& program, int& currentRow, SoundMode mode) = 0;
  virtual bool ChoosePictures(QWidget* parent, ProgramState& program, int& currentRow) = 0;
  virtual void PreviewPicture(QWidget* parent, ProgramState& program, int row) = 0;
  virtual void PreviewTransition(QWidget* parent, ProgramState& program, int row) = 0;
  virtual void PreviewOverlay(QWidget* parent, ProgramState& program, int row) = 0;
  virtual void OpenInEditor(QWidget* parent, ProgramState& program, int row, EditorKind kind) = 0;
  virtual void ChooseEditor(QWidget* parent, ProgramState& program, EditorKind kind) = 0;
  virtual bool SetPassword(QWidget* parent, ProgramState& program) = 0;   // the "Set" button
};
// The dialogs this build has; until they exist, an implementation whose calls do nothing and
// return false, and the window says in its help line that the dialog is not in this build.
SetupDialogs& InstalledDialogs();
}  // namespace saver::setup
