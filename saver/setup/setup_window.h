#pragma once
// The setup window: the playlist of the show with its six columns, buttons, popup menus and
// in-place editors, the show-wide switches, delay and volumes, the description, the open,
// save and help tool buttons, and Preview, About, OK and Cancel.
//
// Every control's action is a public member, so that tests drive the same code the controls
// call. It runs modally on a ProgramState; Accepted() tells whether it ended through OK.
#include "playlist_commands.h"
#include "setup_dialogs.h"

#include <app/state.h>

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace forms {
class CheckBox;
class HelpLine;
class StepBar;
}  // namespace forms

namespace saver::setup {

class PlaylistView;
class SlideTableModel;
class VolumeSlider;

class SetupWindow : public QWidget {
public:
  SetupWindow(ProgramState& program, SetupDialogs& dialogs, QWidget* parent = nullptr);
  ~SetupWindow() override;

  // The opening sequence: fills the columns and sets every control from the settings and the
  // show. Call once before showing the window.
  void Open();
  bool Accepted() const { return accepted_; }

  // The playlist.
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int row);
  void Add();
  void Copy();
  void Paste();
  void Remove();
  void Clear();
  void ActivateColumn(int row, int column);            // double click / Enter
  void ShowColumnMenu(int row, int column, bool byKey);  // right click / menu key
  void DropMove(int fromRow, int column, int toRow);
  void RefreshLists();
  void RefreshRow(int row);
  const Slide& CopyBuffer() const { return copyBuffer_; }

  // The popup menus' entries, for the current slide.
  void ShowThumbnail();
  void PreviewPictureOfCurrent();
  void CopyFilesOf(FilePair pair);
  void PasteFilesInto(FilePair pair);
  void ClearFilesOf(FilePair pair);
  void StartMove(FilePair pair);
  void Listen();
  void SetPosition(const std::string& code);
  void DupeToEnd();
  void SetEffect(int number);

  // The in-place editors over the current row.
  void EditMessage();
  void EditOffset();
  bool CommitEditor();  // false when the offset is refused and the editor stays
  void CancelEditor();
  QLineEdit* ActiveEditor() const;

  // Show-wide controls.
  void SetDelay(int milliseconds);
  void DelayLeft();
  void OpenShow();
  void SaveShow();
  void ShowHelp();
  void Preview();
  void About();
  void Ok();
  void Cancel();

  // Parts the tests look at.
  PlaylistView& playlist() const { return *view_; }
  SlideTableModel& model() const { return *model_; }
  forms::HelpLine& helpLine() const { return *helpLine_; }
  QMenu& pictureMenu() const { return *pictureMenu_; }
  QMenu& soundMenu() const { return *soundMenu_; }
  QMenu& positionMenu() const { return *positionMenu_; }
  QMenu& transitionMenu() const { return *transitionMenu_; }
  QLabel& delayLabel() const { return *delayValue_; }
  QLabel& showNameLabel() const { return *showName_; }
  QLabel& thumbnail() const { return *thumbnail_; }
  forms::StepBar& delayBar() const { return *delayBar_; }
  VolumeSlider& waveSlider() const { return *waveSlider_; }
  VolumeSlider& midiSlider() const { return *midiSlider_; }
  bool wavePlaying() const { return wavePlaying_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Controls;
  void BuildLayout();
  void BuildMenus();
  void ConnectControls();
  void SetControlsFromShow();
  void SetVolumes();
  void SetEditorCaptions();
  void UpdateEnabling();
  void Say(const QString& message);            // a message of the moment on the help line
  void SayNoSlideSelected();
  void RunDialog(const std::function<bool()>& open);
  void AfterDialog();
  void StopListening();
  void PlaceEditor(QLineEdit& editor, int row, int column, const QString& text);
  void LeaveColumn(int column);
  void EndSetup(bool accepted);
  bool AskToSaveChanges(bool withCancel, bool& cancelled);
  std::string CurrentFileName(FilePair pair) const;

  ProgramState& program_;
  SetupDialogs& dialogs_;
  Settings startSettings_;
  int current_ = -1;
  int lastColumn_ = 0;
  Slide copyBuffer_{};
  FileFields pictureBuffer_{};
  FileFields soundBuffer_{};
  bool loading_ = false;
  bool accepted_ = false;
  bool ended_ = false;
  bool wavePlaying_ = false;

  SlideTableModel* model_;
  PlaylistView* view_;
  forms::HelpLine* helpLine_;
  QLineEdit* messageEditor_;
  QLineEdit* offsetEditor_;
  QLabel* thumbnail_;
  QLabel* showName_;
  QLabel* delayValue_;
  forms::StepBar* delayBar_;
  VolumeSlider* waveSlider_;
  VolumeSlider* midiSlider_;
  QMenu* pictureMenu_;
  QMenu* soundMenu_;
  QMenu* positionMenu_;
  QMenu* transitionMenu_;
  std::unique_ptr<Controls> c_;
};

}  // namespace saver::setup
