// The dialogs of this build behind the setup window's SetupDialogs interface.
#include <app/password.h>
#include <app/state.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>

#include "dialog_texts.h"
#include "editor_launch.h"
#include "image_picker_dialog.h"
#include "overlay_text_dialog.h"
#include "password_dialogs.h"
#include "preview_window.h"
#include "setup_dialogs.h"
#include "sound_dialog.h"
#include "transition_dialog.h"

namespace saver::setup {
namespace {

// The empty row at the end of the table counts as valid, so with three slides rows 0 to 3 pass and
// pictures can be put on the last one.
bool ValidRow(const ProgramState& program, int row) {
  return row >= 0 && row < static_cast<int>(program.show.slides.size());
}

// The previews of the setup window's menus store what they measured in the slide.
const Slide* SlideWithPicture(ProgramState& program, int row) {
  // A row out of range ends the preview silently, while a row without a picture gets a message.
  // The returned pointer leads into the slides vector and holds only until rows are added or
  // removed.
  if (!ValidRow(program, row)) return nullptr;
  const Slide& slide = program.show.slides[static_cast<std::size_t>(row)];
  if (slide[field::ImageFile].empty()) {
    forms::MsgBox(text::kNoImageToDisplay);
    return nullptr;
  }
  return &slide;
}

// The editing methods return whether the dialog was opened, not whether the user pressed OK: the
// result of exec() is not used. Changes come back through the program and currentRow references.
// The class has no data of its own.
class Dialogs final : public SetupDialogs {
public:
  bool EditTransitions(QWidget* parent, ProgramState& program, int& currentRow) override {
    if (!ValidRow(program, currentRow)) return false;
    TransitionDialog(parent, program, currentRow).exec();
    return true;
  }
  bool EditOverlayText(QWidget* parent, ProgramState& program, int& currentRow) override {
    if (!ValidRow(program, currentRow)) return false;
    OverlayTextDialog(parent, program, currentRow).exec();
    return true;
  }
  bool ChooseSound(QWidget* parent, ProgramState& program, int& currentRow, SoundMode mode) override {
    // Only Sound mode needs a slide; in the other modes the dialog opens even when no row is
    // selected, with -1.
    if (mode == SoundMode::Sound && currentRow < 0) return false;
    SoundDialog(parent, program, currentRow, mode).exec();
    return true;
  }
  bool ChoosePictures(QWidget* parent, ProgramState& program, int& currentRow) override {
    if (!ValidRow(program, currentRow)) return false;
    ImagePickerDialog(parent, program, currentRow).exec();
    return true;
  }
  void PreviewPicture(QWidget* parent, ProgramState& program, int row) override {
    const Slide* slide = SlideWithPicture(program, row);
    if (!slide) return;
    // The measured seconds are stored as text like the other slide fields. Without a result the
    // earlier value stays.
    if (auto seconds = ShowPicturePreview(parent, program, SlidePicture(program, *slide).path))
      program.show.slides[static_cast<std::size_t>(row)][field::LoadTime] = forms::NumberText(*seconds);
  }
  void PreviewTransition(QWidget* parent, ProgramState& program, int row) override {
    const Slide* slide = SlideWithPicture(program, row);
    if (!slide) return;
    // The preview also gets the picture of the slide before. It stays empty for the first row and
    // when the row before has no picture.
    std::optional<PreviewImage> previous;
    if (row > 0 && !program.show.slides[static_cast<std::size_t>(row - 1)][field::ImageFile].empty())
      previous = SlidePicture(program, program.show.slides[static_cast<std::size_t>(row - 1)]);
    // The effect and its settings are read through a working copy made for this preview; the one
    // slide field written here is EffectTime.
    TransitionWork work = CopyTransitions(program.show);
    TransitionRowView view = ShowTransitionRow(work, program.show, row);
    TransitionChoice choice{view.effect, view.delay, view.grain, view.clearFirst, view.imageAreaOnly};
    if (auto seconds = ShowTransitionPreview(parent, program, previous, SlidePicture(program, *slide), choice))
      program.show.slides[static_cast<std::size_t>(row)][field::EffectTime] = forms::NumberText(*seconds);
  }
  void PreviewOverlay(QWidget* parent, ProgramState& program, int row) override {
    const Slide* slide = SlideWithPicture(program, row);
    if (!slide) return;
    std::vector<OverlayRow> work = CopyOverlays(program.show);
    // The defaults are filled into the copied rows, so previewing does not write them into the
    // slide. The copy is indexed by the same row number as the slides.
    FillOverlayDefaults(work);
    if (auto seconds = ShowOverlayPreview(parent, program, SlidePicture(program, *slide), work[static_cast<std::size_t>(row)]))
      program.show.slides[static_cast<std::size_t>(row)][field::OverlayTime] = forms::NumberText(*seconds);
  }
  void OpenInEditor(QWidget* parent, ProgramState& program, int row, EditorKind kind) override {
    // The namespace must be named: a plain OpenInEditor would find this method itself, not the
    // free function. The same goes for ChooseEditor.
    setup::OpenInEditor(parent, program, row, kind);
  }
  void ChooseEditor(QWidget* parent, ProgramState& program, EditorKind kind) override {
    // Without a row the chosen editor is stored but not started.
    setup::ChooseEditor(parent, program, kind, std::nullopt);
  }
  bool SetPassword(QWidget* parent, ProgramState& program) override {
    SetPasswordDialog(parent, program.settings).exec();
    return true;
  }
};

}  // namespace

SetupDialogs& InstalledDialogs() {
  // Built on the first call and kept until the program ends; callers share this one object and
  // must not delete it.
  static Dialogs dialogs;
  return dialogs;
}

}  // namespace saver::setup
