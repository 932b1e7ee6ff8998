#pragma once
// The base of the setup dialogs: the program's modal form (a help line at its bottom that shows a
// control's help text while the pointer is over it or it has the focus, cleared over the form's
// background). Small helpers make the shared controls, each with its accessible name, so the
// dialogs read the same way everywhere.
#include <forms/widgets/modal_form.h>

#include <QString>

#include "dialog_texts.h"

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

// The buttons that walk a dialog's working copy from slide to slide ("< < <", "> > >") and copy
// the current slide's settings to the rest ("Duplicate to End").
struct SlideSteps {
  QPushButton* previous = nullptr;
  QPushButton* next = nullptr;
  QPushButton* duplicate = nullptr;
  // Duplicating needs a slide after the current one, as stepping forward does.
  void Enable(bool previousEnabled, bool nextEnabled);
};

class DialogForm : public forms::ModalForm {
public:
  DialogForm(QWidget* parent, const char* caption);

  // Shows `help` in the help line while the pointer is over `widget` or it has the focus. The
  // function form is asked each time, for texts that differ between focus and pointer.
  void SetHelp(QWidget* widget, const std::string& help);
  void SetHelp(QWidget* widget, std::function<std::string(bool onFocus)> help);
  QLabel& HelpLine() { return helpLine(); }
  // The area above the help line, for the dialog's own controls.
  QVBoxLayout& Body() { return *body_; }
  // Centres the dialog on its screen (and shifts it right by `twips`).
  void Centre(int twips = 0);

  QPushButton* Button(const char* caption, const std::string& help, std::function<void()> onClick);
  QCheckBox* CheckBox(const char* caption, const std::string& help);
  QComboBox* DropDown(const char* name, const std::string& help);
  // A horizontal bar with small and large steps.
  QScrollBar* Bar(const char* name, int minimum, int maximum, int smallStep, int largeStep, const std::string& help);
  QLabel* Label(const std::string& text, const char* name = nullptr);
  QLineEdit* TextBox(const char* name, const std::string& help);
  // Adds the row of slide steps to the body. `navigationHelp(forward, onFocus)` gives the help
  // text of a step button; `onStep` gets -1 or +1.
  SlideSteps AddSlideSteps(std::function<std::string(bool forward, bool onFocus)> navigationHelp,
                           const std::string& duplicateHelp, std::function<void(int)> onStep,
                           std::function<void()> onDuplicate);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QVBoxLayout* body_;
};

// The accessible and object name of a control from its caption ("&OK" -> "OK").
QString PlainName(const char* caption);

}  // namespace saver::setup
