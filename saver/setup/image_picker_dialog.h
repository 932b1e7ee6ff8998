#pragma once
// ImagePickerDialog: puts one picture (replacing the current slide's) or several (inserted from
// the current slide on) into the playlist, with a file-type filter, a thumbnail decoded off the
// window thread and a full-screen preview.
#include <string>
#include <vector>

#include "dialog_form.h"

class QLabel;

namespace saver {
struct ProgramState;
struct Show;
}  // namespace saver

namespace saver::setup {

class FolderBrowser;
class ThumbnailLoader;

// The type list: "ALL Formats", the twenty classic types, then the types the picture layer adds.
struct PictureTypeEntry {
  std::string caption;  // "ALL Formats", ".BMP Files", ...
  std::string pattern;  // "*.art;*.bmp;...", "*.bmp", ...
};
std::vector<PictureTypeEntry> PictureTypeList();

// One name: the current slide's picture becomes it (its other fields stay). Several: the first
// replaces the current slide, the others follow it in new rows, all with empty settings.
void InsertPictures(Show& show, int row, const std::string& folder, const std::vector<std::string>& names);

class ImagePickerDialog : public DialogForm {
public:
  ImagePickerDialog(QWidget* parent, ProgramState& program, int& currentRow);
  ~ImagePickerDialog() override;

  FolderBrowser& Browser() { return *browser_; }
  QLabel& Thumbnail() { return *thumbnail_; }
  bool ThumbnailPending() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

private:
  void ChooseType(int index);
  void FileClicked(const std::string& name);
  void ShowThumbnail();
  void Accept();
  void Preview();

  ProgramState& program_;
  int& row_;
  std::string picturePath_;
  FolderBrowser* browser_;
  QComboBox* types_;
  QLabel* thumbnail_;
  QCheckBox* thumbs_;
  QLabel* fileLabel_;
  QPushButton* preview_;
  ThumbnailLoader* loader_;
};

}  // namespace saver::setup
