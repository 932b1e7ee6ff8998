#pragma once
// The two password dialogs of the setup window: SetPasswordDialog replaces the exit password
// (checking the old one first when one is set), PasswordMessageDialog edits the two texts the
// password prompt shows. Both change the settings in memory only.
#include "dialog_form.h"

class QLineEdit;
class QPlainTextEdit;

namespace saver {
struct Settings;
}

namespace saver::setup {

class SetPasswordDialog : public DialogForm {
public:
  SetPasswordDialog(QWidget* parent, Settings& settings);
  ~SetPasswordDialog() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void Activate();
  void OldPasswordEdited();
  void CheckOldPassword();
  void EnableNewBoxes(bool on);
  void Accept();
  void WipeBoxes();

  Settings& settings_;
  QLabel* oldLabel_;
  QLabel* newLabel_;
  QLabel* retypeLabel_;
  QLineEdit* old_;
  QLineEdit* new_;
  QLineEdit* retype_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* message_;
  bool oldChecked_ = false;
};

class PasswordMessageDialog : public DialogForm {
public:
  PasswordMessageDialog(QWidget* parent, Settings& settings);

private:
  Settings& settings_;
  QPlainTextEdit* warning_;
  QPlainTextEdit* wrong_;
};

}  // namespace saver::setup
