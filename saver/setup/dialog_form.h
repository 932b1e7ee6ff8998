#pragma once
// The base of the setup dialogs: a modal dialog with a help line at its bottom that shows a
// control's help text while the pointer is over it or it has the focus, and is cleared when the
// pointer moves over the dialog's own background. Small helpers make the controls the dialogs
// share, each with its accessible name, so the dialogs read the same way everywhere.
#include "dialog_texts.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QVBoxLayout;

namespace saver::setup {

QString Q(const std::string& text);
QString Q(const char* text);
std::string S(const QString& text);

class DialogForm : public QDialog {
public:
  DialogForm(QWidget* parent, const char* caption);

  // Shows `help` in the help line while the pointer is over `widget` or it has the focus. The
  // function form is asked each time, for texts that differ between focus and pointer.
  void SetHelp(QWidget* widget, const std::string& help);
  void SetHelp(QWidget* widget, std::function<std::string(bool onFocus)> help);
  QLabel& HelpLine() { return *helpLine_; }
  // The area above the help line, for the dialog's own controls.
  QVBoxLayout& Body() { return *body_; }
  // Centres the dialog on its screen (and shifts it by `dx` pixels).
  void Centre(int dx = 0);

  QPushButton* Button(const char* caption, const std::string& help, std::function<void()> onClick);
  QCheckBox* CheckBox(const char* caption, const std::string& help);
  QComboBox* DropDown(const char* name, const std::string& help);
  // A horizontal bar with small and large steps.
  QScrollBar* Bar(const char* name, int minimum, int maximum, int smallStep, int largeStep, const std::string& help);
  QLabel* Label(const std::string& text, const char* name = nullptr);
  QLineEdit* TextBox(const char* name, const std::string& help);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QVBoxLayout* body_;
  QLabel* helpLine_;
};

// The accessible and object name of a control from its caption ("&OK" -> "OK").
QString PlainName(const char* caption);

}  // namespace saver::setup
