#pragma once
// PasswordPrompt: the small window that asks for the exit password when the show is to end.
// A right password ends the show; a wrong one shows the second message and lets the user try
// again; Cancel, or the time running out (15 seconds after opening), return to the show.
// While it is open it stays on top of every window and no other window takes input. Return
// is "Ok" and Escape "Cancel". With a damaged stored password it says so, and nothing typed
// ends the show.
#include <forms/widgets/form_timer.h>
#include <user/user.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace saver {

struct Settings;

class PasswordPrompt : public QWidget {
public:
  static constexpr int kTimeoutMilliseconds = 15000;
  static constexpr const char* kDamagedMessage =
      "The stored password is damaged: no password can end the show.  Set a new password in the setup window.";

  explicit PasswordPrompt(const Settings& settings, int timeoutMilliseconds = kTimeoutMilliseconds);
  ~PasswordPrompt() override;

  // "True" after a right password, "False" otherwise.
  bool Result() const { return result_; }

  QLineEdit& Entry() { return *entry_; }
  QLabel& Message() { return *message_; }
  QPushButton& OkButton() { return *ok_; }
  QPushButton& CancelButton() { return *cancel_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Ok();
  QString OpeningMessage() const;

  const Settings& settings_;
  QLabel* message_;
  QLineEdit* entry_;
  QPushButton* ok_;
  QPushButton* cancel_;
  forms::FormTimer timer_;
  int timeout_;
  bool result_ = false;
  user::HWND hwnd_ = 0;
  user::HWND previousModal_ = 0;
};

// Shows the prompt modally; true when the right password was given.
bool AskPassword(const Settings& settings, int timeoutMilliseconds = PasswordPrompt::kTimeoutMilliseconds);

}  // namespace saver
