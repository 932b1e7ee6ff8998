#pragma once
// The editor commands of the picture and sound menus: "Open in Editor" starts the chosen image
// or sound editor on the current slide's file (the file as its one argument, no shell between,
// detached from the setup window); "Choose Editor" lets the user pick the program.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "setup_dialogs.h"

class QWidget;

namespace saver {
struct ProgramState;
struct Settings;
}  // namespace saver

namespace saver::setup {

// The editor program's path: its folder, one separator unless the folder ends with one, its name.
std::string EditorProgramPath(const std::string& folder, const std::string& name);
// Starts `program` with `file` as its only argument. 0 when it started; 76 when the program's
// folder is missing, 53 when the program is, 70 when it cannot be run, 5 for any other failure.
int StartEditor(const std::string& program, const std::string& file);
// The menu entry for the editor setting: "Open in " and the program's name (empty: no editor).
std::string EditorMenuCaption(const Settings& settings, EditorKind kind);

void OpenInEditor(QWidget* parent, ProgramState& program, int row, EditorKind kind);
// Picks a new editor; unless cancelled stores it and, when `row` names a slide, starts it on
// that slide's file. False when cancelled.
bool ChooseEditor(QWidget* parent, ProgramState& program, EditorKind kind, std::optional<int> row);

// Where "Choose Editor" asks for the program file: the data file dialog in its editor mode.
// Returns the chosen folder and name, or nothing when cancelled. Tests replace it.
using EditorFilePicker = std::function<std::optional<std::pair<std::string, std::string>>(
    QWidget* parent, EditorKind kind, const char* caption, const std::string& folder, const std::string& name)>;
EditorFilePicker SetEditorFilePicker(EditorFilePicker picker);

}  // namespace saver::setup
