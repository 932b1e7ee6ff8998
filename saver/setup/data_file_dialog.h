#pragma once
// The program's own file chooser: opens and saves show data files, and picks the image or
// sound editor program. A drive list (mount points and the home folder), a folder tree, a file
// list with a pattern, and a name box that takes typing in save mode only.
#include <string>

class QWidget;

namespace saver::setup {

enum class DataFileMode { Open, Save, SoundEditor, ImageEditor };

struct DataFileRequest {
  DataFileMode mode = DataFileMode::Open;
  std::string folder;   // the initial folder (with or without its trailing separator)
  std::string name;     // the initial file name
  std::string caption;  // empty: the mode's own caption
  std::string pattern;  // empty: "*.lvd" ("*.exe" is what the editor modes are usually given)
};

struct DataFileChoice {
  bool cancelled = true;
  std::string folder;  // with its trailing separator
  std::string name;
};

// Runs the dialog modally. On cancel the folder and name are the initial ones.
DataFileChoice RunDataFileDialog(QWidget* parent, const DataFileRequest& request);

// The save mode's check of a typed name in a folder: accept it (possibly with ".lvd"
// appended), refuse it with a message, or ask before writing over an existing file.
struct SaveNameVerdict {
  enum Kind { Accept, Refuse, AskOverwrite } kind = Refuse;
  std::string name;     // the name to use (".lvd" appended to a name without a dot)
  std::string message;  // the refusal or the question
};
SaveNameVerdict CheckSaveName(const std::string& folder, const std::string& typed);

// The caption a mode gives the dialog.
std::string DataFileCaption(DataFileMode mode);

}  // namespace saver::setup
