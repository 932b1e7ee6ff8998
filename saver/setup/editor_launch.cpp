/*
 * Starts the user's image or sound editor on a slide's file and lets the user choose the program.
 * OpenInEditor and ChooseEditor check the row and pass it to Open, which builds both paths and
 * calls StartEditor. A missing program leads through EditorMissing back to ChooseEditor, which
 * stores the choice in the settings and tries again. The file picker sits in a replaceable slot.
 */
#include "editor_launch.h"

#include <app/paths.h>
#include <app/report_error.h>
#include <app/state.h>
#include <forms/error_numbers.h>
#include <forms/msgbox.h>

#include <QProcess>

#include <filesystem>
#include <unistd.h>

#include "data_file_dialog.h"
#include "dialog_texts.h"

namespace saver::setup {
namespace {

bool IsImage(EditorKind kind) { return kind == EditorKind::Image; }

// Returns a reference into the settings, so ChooseEditor can both read the old value and assign
// the new one through it.
std::string& EditorFolder(Settings& settings, EditorKind kind) { return IsImage(kind) ? settings.IEditPath : settings.SEditPath; }
std::string& EditorName(Settings& settings, EditorKind kind) { return IsImage(kind) ? settings.IEditName : settings.SEditName; }

std::string SlideFile(const Slide& slide, EditorKind kind) {
  return IsImage(kind) ? BuildPath(slide[field::ImagePath], slide[field::ImageFile])
                       : BuildPath(slide[field::WavePath], slide[field::WaveFile]);
}

// The data file dialog in its editor mode. The old "*.exe" names no file here: every file of
// the folder is listed, and a chosen file that cannot be run is refused when it is started.
EditorFilePicker& PickerSlot() {
  static EditorFilePicker picker = [](QWidget* parent, EditorKind kind, const char* caption, const std::string& folder,
                                      const std::string& name) -> std::optional<std::pair<std::string, std::string>> {
    DataFileRequest request;
    request.mode = IsImage(kind) ? DataFileMode::ImageEditor : DataFileMode::SoundEditor;
    request.folder = folder;
    request.name = name;
    request.caption = caption;
    request.pattern = "*";
    DataFileChoice choice = RunDataFileDialog(parent, request);
    // An accepted dialog with an empty name counts as a cancel, so the stored editor is not
    // overwritten with nothing.
    if (choice.cancelled || choice.name.empty()) return std::nullopt;
    return std::make_pair(choice.folder, choice.name);
  };
  return picker;
}

// A start that failed for want of the program asks whether to choose one; yes chooses.
void EditorMissing(QWidget* parent, ProgramState& program, int row, EditorKind kind, int error) {
  std::string message, title;
  if (IsImage(kind)) {
    title = text::kImageEditorNotFound;
    message = std::string(error == forms::err::PathNotFound ? text::kNoPathToImageEditor : text::kNoImageEditor) +
              text::kChooseOneNow;
  } else {
    title = text::kSoundEditorNotFound;
    message = text::kNoSoundEditor;
  }
  // Yes can lead back here through ChooseEditor and Open if the new choice is missing too. The
  // round ends when the user declines or cancels, or when the start gives another result.
  if (forms::MsgBox(message, forms::MB_YESNO | forms::MB_ICONQUESTION, title) == forms::IDYES)
    ChooseEditor(parent, program, kind, row);
}

void Open(QWidget* parent, ProgramState& program, int row, EditorKind kind) {
  Settings& settings = program.settings;
  // The row is not checked here; both callers do that first.
  const std::string file = SlideFile(program.show.slides[static_cast<std::size_t>(row)], kind);
  const int error = StartEditor(EditorProgramPath(EditorFolder(settings, kind), EditorName(settings, kind)), file);
  if (error == 0) return;
  if (error == forms::err::FileNotFound || error == forms::err::PathNotFound) {
    EditorMissing(parent, program, row, kind, error);
    return;
  }
  forms::MsgBox(text::kErrorHash + std::to_string(error) + text::kErrorDash + ErrorMessage(error).value_or(std::string()));
}

}  // namespace

std::string EditorProgramPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  // Either slash counts as an existing end: "/opt/ed/" and "paint" give "/opt/ed/paint", while
  // "/opt/ed" gets kSeparator in between.
  return last == '/' || last == '\\' ? folder + name : folder + kSeparator + name;
}

int StartEditor(const std::string& program, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(program);
  const fs::path folder = path.parent_path();
  // Tested before the file, since a missing folder would otherwise be reported as FileNotFound and
  // the image editor's message would be the wrong one. A bare name has no folder and skips this
  // test.
  if (!folder.empty() && !fs::is_directory(folder, error)) return forms::err::PathNotFound;
  if (program.empty() || path.filename().empty() || !fs::is_regular_file(path, error)) return forms::err::FileNotFound;
  if (::access(path.c_str(), X_OK) != 0) return forms::err::PermissionDenied;
  // The file goes to the program as one argument: no shell reads it.
  QStringList arguments;
  if (!file.empty()) arguments << QString::fromStdString(file);
  // The absolute path makes a bare name run the file just checked in the current directory, not
  // one found through PATH. The editor is detached and goes on running if this program ends.
  return QProcess::startDetached(QString::fromStdString(fs::absolute(path, error).string()), arguments)
             ? 0
             : forms::err::IllegalFunctionCall;
}

std::string EditorMenuCaption(const Settings& settings, EditorKind kind) {
  const std::string& name = IsImage(kind) ? settings.IEditName : settings.SEditName;
  // An empty caption means that no editor is set.
  return name.empty() ? std::string() : text::kOpenIn + name;
}

void OpenInEditor(QWidget* parent, ProgramState& program, int row, EditorKind kind) {
  if (row < 0 || row >= static_cast<int>(program.show.slides.size())) return;
  Open(parent, program, row, kind);
}

bool ChooseEditor(QWidget* parent, ProgramState& program, EditorKind kind, std::optional<int> row) {
  Settings& settings = program.settings;
  auto chosen = PickerSlot()(parent, kind, IsImage(kind) ? text::kSelectImageEditor : text::kSelectSoundEditor,
                             EditorFolder(settings, kind), EditorName(settings, kind));
  if (!chosen) return false;
  EditorFolder(settings, kind) = chosen->first;
  EditorName(settings, kind) = chosen->second;
  // The choice is already stored, so true means that an editor was chosen, not that it started.
  // Without a valid row nothing is opened.
  if (row && *row >= 0 && *row < static_cast<int>(program.show.slides.size())) Open(parent, program, *row, kind);
  return true;
}

// Hands back the previous picker so that the caller can restore it later.
EditorFilePicker SetEditorFilePicker(EditorFilePicker picker) { return std::exchange(PickerSlot(), std::move(picker)); }

}  // namespace saver::setup
