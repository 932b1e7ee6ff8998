/*
 * Builds the setup dialogs' shared controls and feeds the help line under them. Fixed help texts
 * go to the base form, while texts that depend on focus or pointer are kept as functions in one
 * map keyed by widget and shared by all DialogForm objects. SetHelp fills that map and makes the
 * form the widget's event filter; eventFilter then looks the widget up and calls its function
 * again for each event. AddSlideSteps puts its row into the body layout itself, but the
 * single-control helpers only return a control, which the caller must lay out.
 */
#include "dialog_form.h"

#include <forms/widgets/check_box.h>
#include <forms/widgets/drop_down_list.h>
#include <forms/widgets/step_bar.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <map>

namespace saver::setup {
namespace {

using HelpFunction = std::function<std::string(bool onFocus)>;
std::map<const QObject*, HelpFunction>& Helps() {
  static std::map<const QObject*, HelpFunction> helps;
  return helps;
}

}  // namespace

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Drops every ampersand, then trims the ends: "Clear &1st Image" gives "Clear 1st Image" and "
// Position" gives "Position".
QString PlainName(const char* caption) {
  QString name = Q(caption);
  name.remove(QLatin1Char('&'));
  return name.trimmed();
}

DialogForm::DialogForm(QWidget* parent, const char* caption) : forms::ModalForm(parent) {
  setWindowTitle(Q(caption));
  body_ = new QVBoxLayout(body());
  body_->setContentsMargins(0, 0, 0, 0);
}

void DialogForm::SetHelp(QWidget* widget, const std::string& help) { ModalForm::SetHelp(widget, Q(help)); }

// Texts that differ between the focus and the pointer are the form's own to show.
void DialogForm::SetHelp(QWidget* widget, HelpFunction help) {
  // The function is called once here, so it must be ready to run when SetHelp is called. This must
  // come before the move below, which empties `help`.
  widget->setAccessibleDescription(Q(help(true)));
  Helps()[widget] = std::move(help);
  widget->installEventFilter(this);
  // Without this, a later widget at the same address would inherit the old help. The pointer
  // serves only as a key, since the widget is already being destroyed.
  connect(widget, &QObject::destroyed, [widget] { Helps().erase(widget); });
}

bool DialogForm::eventFilter(QObject* watched, QEvent* event) {
  const bool focus = event->type() == QEvent::FocusIn;
  if (focus || event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    auto found = Helps().find(watched);
    if (found != Helps().end()) helpLine().ShowHelp(Q(found->second(focus)));
  }
  // The base still gets the event after the help is shown, as its own filter serves the fixed
  // texts.
  return ModalForm::eventFilter(watched, event);
}

void DialogForm::Centre(int twips) { CenterOnScreen(twips); }

QPushButton* DialogForm::Button(const char* caption, const std::string& help, std::function<void()> onClick) {
  auto* button = new QPushButton(Q(caption), this);
  button->setObjectName(PlainName(caption));
  button->setAccessibleName(PlainName(caption));
  // Stops Qt from letting a focused button claim the Enter key as the dialog's default.
  button->setAutoDefault(false);
  if (!help.empty()) SetHelp(button, help);
  // The wrapper drops the signal's checked flag. `onClick` must not be empty, because calling an
  // empty std::function throws.
  connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
  return button;
}

// Call this only on the result of AddSlideSteps: a default SlideSteps holds null pointers.
void SlideSteps::Enable(bool previousEnabled, bool nextEnabled) {
  previous->setEnabled(previousEnabled);
  next->setEnabled(nextEnabled);
  duplicate->setEnabled(nextEnabled);
}

SlideSteps DialogForm::AddSlideSteps(std::function<std::string(bool forward, bool onFocus)> navigationHelp,
                                     const std::string& duplicateHelp, std::function<void(int)> onStep,
                                     std::function<void()> onDuplicate) {
  SlideSteps steps;
  // The help is left empty so that Button skips the fixed-text SetHelp; the function form is set
  // below.
  steps.previous = Button(text::kPrevious, {}, [onStep] { onStep(-1); });
  steps.next = Button(text::kNext, {}, [onStep] { onStep(1); });
  // Replaces the "< < <" that Button took from the caption, which a screen reader could not read
  // sensibly. The object name keeps the arrows.
  steps.previous->setAccessibleName(QStringLiteral("Previous"));
  steps.next->setAccessibleName(QStringLiteral("Next"));
  SetHelp(steps.previous, [navigationHelp](bool onFocus) { return navigationHelp(false, onFocus); });
  SetHelp(steps.next, [navigationHelp](bool onFocus) { return navigationHelp(true, onFocus); });
  steps.duplicate = Button(text::kDuplicateToEnd, duplicateHelp, std::move(onDuplicate));
  auto* row = new QHBoxLayout;
  row->addWidget(steps.previous);
  row->addWidget(steps.next);
  row->addWidget(steps.duplicate);
  Body().addLayout(row);
  return steps;
}

QCheckBox* DialogForm::CheckBox(const char* caption, const std::string& help) {
  auto* box = new forms::CheckBox(Q(caption), this);
  box->setObjectName(PlainName(caption));
  box->setAccessibleName(PlainName(caption));
  SetHelp(box, help);
  return box;
}

QComboBox* DialogForm::DropDown(const char* name, const std::string& help) {
  auto* list = new forms::DropDownList(this);
  list->setObjectName(Q(name));
  list->setAccessibleName(Q(name));
  list->setMaxVisibleItems(20);
  SetHelp(list, help);
  return list;
}

QScrollBar* DialogForm::Bar(const char* name, int minimum, int maximum, int smallStep, int largeStep,
                            const std::string& help) {
  auto* bar = new forms::StepBar(minimum, maximum, smallStep, largeStep, this);
  bar->setObjectName(Q(name));
  bar->setAccessibleName(Q(name));
  bar->setMinimumWidth(220);
  SetHelp(bar, help);
  return bar;
}

QLabel* DialogForm::Label(const std::string& text, const char* name) {
  auto* label = new QLabel(Q(text), this);
  if (name) {
    label->setObjectName(Q(name));
    label->setAccessibleName(Q(name));
  }
  return label;
}

QLineEdit* DialogForm::TextBox(const char* name, const std::string& help) {
  auto* box = new QLineEdit(this);
  box->setObjectName(Q(name));
  box->setAccessibleName(Q(name));
  if (!help.empty()) SetHelp(box, help);
  return box;
}

}  // namespace saver::setup
