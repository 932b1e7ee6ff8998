#include "dialog_form.h"

#include <app/center_window.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <map>

namespace saver::setup {
namespace {

const char* kHelpProperty = "lumiHelp";

using HelpFunction = std::function<std::string(bool onFocus)>;
std::map<const QObject*, HelpFunction>& Helps() {
  static std::map<const QObject*, HelpFunction> helps;
  return helps;
}

}  // namespace

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }
std::string S(const QString& text) { return text.toStdString(); }

QString PlainName(const char* caption) {
  QString name = Q(caption);
  name.remove(QLatin1Char('&'));
  return name.trimmed();
}

DialogForm::DialogForm(QWidget* parent, const char* caption) : QDialog(parent) {
  setWindowTitle(Q(caption));
  setMouseTracking(true);
  auto* outer = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  outer->addLayout(body_, 1);
  helpLine_ = new QLabel(this);
  helpLine_->setObjectName(QStringLiteral("HelpLine"));
  helpLine_->setAccessibleName(QStringLiteral("Help line"));
  helpLine_->setWordWrap(true);
  helpLine_->setFrameShape(QFrame::StyledPanel);
  helpLine_->setFrameShadow(QFrame::Sunken);
  helpLine_->setMinimumHeight(helpLine_->fontMetrics().lineSpacing() * 3 + 6);
  helpLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  outer->addWidget(helpLine_);
}

void DialogForm::SetHelp(QWidget* widget, const std::string& help) {
  SetHelp(widget, [help](bool) { return help; });
}

void DialogForm::SetHelp(QWidget* widget, HelpFunction help) {
  Helps()[widget] = std::move(help);
  widget->setProperty(kHelpProperty, true);
  widget->setAccessibleDescription(Q(Helps()[widget](true)));
  widget->installEventFilter(this);
  connect(widget, &QObject::destroyed, [widget] { Helps().erase(widget); });
}

bool DialogForm::eventFilter(QObject* watched, QEvent* event) {
  const bool focus = event->type() == QEvent::FocusIn;
  if (focus || event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    auto found = Helps().find(watched);
    if (found != Helps().end()) helpLine_->setText(Q(found->second(focus)));
  }
  return QDialog::eventFilter(watched, event);
}

void DialogForm::mouseMoveEvent(QMouseEvent* event) {
  helpLine_->clear();
  QDialog::mouseMoveEvent(event);
}

void DialogForm::Centre(int dx) {
  adjustSize();
  CenterWindow(*this);
  if (dx) move(x() + dx, y());
}

QPushButton* DialogForm::Button(const char* caption, const std::string& help, std::function<void()> onClick) {
  auto* button = new QPushButton(Q(caption), this);
  button->setObjectName(PlainName(caption));
  button->setAccessibleName(PlainName(caption));
  button->setAutoDefault(false);
  if (!help.empty()) SetHelp(button, help);
  connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
  return button;
}

QCheckBox* DialogForm::CheckBox(const char* caption, const std::string& help) {
  auto* box = new QCheckBox(Q(caption), this);
  box->setObjectName(PlainName(caption));
  box->setAccessibleName(PlainName(caption));
  SetHelp(box, help);
  return box;
}

QComboBox* DialogForm::DropDown(const char* name, const std::string& help) {
  auto* list = new QComboBox(this);
  list->setEditable(false);
  list->setObjectName(Q(name));
  list->setAccessibleName(Q(name));
  list->setMaxVisibleItems(20);
  SetHelp(list, help);
  return list;
}

QScrollBar* DialogForm::Bar(const char* name, int minimum, int maximum, int smallStep, int largeStep,
                            const std::string& help) {
  auto* bar = new QScrollBar(Qt::Horizontal, this);
  bar->setObjectName(Q(name));
  bar->setAccessibleName(Q(name));
  bar->setRange(minimum, maximum);
  bar->setSingleStep(smallStep);
  bar->setPageStep(largeStep);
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
