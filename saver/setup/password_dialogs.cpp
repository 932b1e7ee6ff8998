/*
 * Replaces the exit password and edits the two prompt texts, both in the Settings object passed
 * in. With a password set, the new boxes stay disabled until something is typed in the old one,
 * and Accept takes a new password only while oldChecked_ is true. That flag is set by
 * CheckOldPassword, which runs when the old box loses the focus or from Accept, and any edit of
 * the old box resets it. The boxes are cleared when the dialog finishes and again in its
 * destructor.
 */
#include "password_dialogs.h"

#include <app/password.h>
#include <app/settings.h>
#include <forms/msgbox.h>

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace saver::setup {
namespace {

// 450 twips are 22.5 points, or 30 pixels at 96 dpi.
constexpr int kShiftLeft = 450;  // twips

// Empty text counts as blank too, as all_of is true for an empty range.
bool IsBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

// The clear text is needed only while it is hashed or checked.
struct ClearText {
  // Holds its own copy of the box's text and overwrites it on leaving the scope. Copying is
  // deleted so that no second string escapes the overwriting; the box keeps its text until it is
  // cleared.
  explicit ClearText(const QLineEdit& box) : text(box.text().toStdString()) {}
  ~ClearText() { std::fill(text.begin(), text.end(), '\0'); }
  ClearText(const ClearText&) = delete;
  ClearText& operator=(const ClearText&) = delete;
  std::string text;
};

QLineEdit* PasswordBox(DialogForm& form, const char* name) {
  QLineEdit* box = form.TextBox(name, {});
  box->setEchoMode(QLineEdit::Password);
  return box;
}

}  // namespace

SetPasswordDialog::SetPasswordDialog(QWidget* parent, Settings& settings)
    : DialogForm(parent, text::kSetPasswordCaption), settings_(settings) {
  auto* grid = new QGridLayout;
  oldLabel_ = Label(text::kOldPassword);
  newLabel_ = Label(text::kNewPassword);
  retypeLabel_ = Label(text::kRetypePassword);
  old_ = PasswordBox(*this, "Old Password");
  new_ = PasswordBox(*this, "New Password");
  retype_ = PasswordBox(*this, "Retype Password");
  grid->addWidget(oldLabel_, 0, 0);
  grid->addWidget(old_, 0, 1);
  grid->addWidget(newLabel_, 1, 0);
  grid->addWidget(new_, 1, 1);
  grid->addWidget(retypeLabel_, 2, 0);
  grid->addWidget(retype_, 2, 1);
  Body().addLayout(grid);

  ok_ = Button(text::kOk, text::kPasswordOkHelp, [this] { Accept(); });
  cancel_ = Button(text::kCancel, std::string(text::kDontSaveNewPassword) + text::kReturnToSetup, [this] { reject(); });
  message_ = Button(text::kMessage, std::string(text::kMessageButtonHelp) + text::kReturnToSetup, [this] {
    PasswordMessageDialog(this, settings_).exec();
  });
  // Pressing the pointer on these two leaves the old-password box unchecked: they never take the
  // focus from it by a click.
  cancel_->setFocusPolicy(Qt::TabFocus);
  message_->setFocusPolicy(Qt::TabFocus);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(message_);
  Body().addLayout(buttons);

  old_->installEventFilter(this);
  // textEdited comes only from the user's typing, so the clear() in CheckOldPassword does not call
  // this.
  connect(old_, &QLineEdit::textEdited, this, [this] { OldPasswordEdited(); });
  // textChanged also reports clear(), so Ok goes grey again after a mismatch empties the boxes.
  connect(new_, &QLineEdit::textChanged, this, [this] { ok_->setEnabled(!IsBlank(new_->text())); });
  // Accepting and rejecting both send finished; the destructor covers a dialog that is destroyed
  // without it.
  connect(this, &QDialog::finished, this, [this] { WipeBoxes(); });
  setMinimumWidth(380);
  Centre(-kShiftLeft);
}

// The boxes still exist here, since Qt deletes child widgets later, in the base class destructor.
SetPasswordDialog::~SetPasswordDialog() { WipeBoxes(); }

void SetPasswordDialog::showEvent(QShowEvent* event) {
  DialogForm::showEvent(event);
  Activate();
}

// Runs at every show. Without a password the old box is disabled, which also keeps eventFilter
// from checking it.
void SetPasswordDialog::Activate() {
  if (!PasswordIsSet(settings_)) {
    oldLabel_->hide();
    old_->setEnabled(false);
    EnableNewBoxes(true);
    ok_->setEnabled(false);
    new_->setFocus();
  } else {
    new_->clear();
    retype_->clear();
    EnableNewBoxes(false);
    ok_->setEnabled(false);
    old_->setFocus();
  }
}

// The labels disappear while the boxes only go grey.
void SetPasswordDialog::EnableNewBoxes(bool on) {
  for (QLineEdit* box : {new_, retype_}) box->setEnabled(on);
  newLabel_->setVisible(on);
  retypeLabel_->setVisible(on);
}

// A check holds only for the text it was made on, so one more keystroke requires a new one.
void SetPasswordDialog::OldPasswordEdited() {
  oldChecked_ = false;
  EnableNewBoxes(!IsBlank(old_->text()));
}

// Only looks on: the event goes to the base class in any case, so the box still handles its own
// loss of focus.
bool SetPasswordDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == old_ && event->type() == QEvent::FocusOut && old_->isEnabled()) {
    // A message box or a popup taking the focus is no leaving of the box.
    Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CheckOldPassword();
  }
  return DialogForm::eventFilter(watched, event);
}

// The result is left in oldChecked_, where Accept reads it. After a wrong password the new boxes
// are locked again, although typing had opened them.
void SetPasswordDialog::CheckOldPassword() {
  ClearText typed(*old_);
  oldChecked_ = PasswordMatches(settings_, typed.text);
  if (oldChecked_) return;
  forms::MsgBox(std::string(text::kNotCorrect) + text::kSentenceBreak + text::kTryAgainWritten,
                forms::MB_OK | forms::MB_ICONEXCLAMATION, text::kChangePasswordTitle);
  EnableNewBoxes(false);
  old_->clear();
  // The focus comes back once the box that was clicked has taken it.
  QTimer::singleShot(0, old_, [box = old_] { box->setFocus(Qt::OtherFocusReason); });
}

void SetPasswordDialog::Accept() {
  if (PasswordIsSet(settings_) && !oldChecked_) {
    // The old password has to be right before a new one is taken, whichever way Ok was reached.
    CheckOldPassword();
    if (!oldChecked_) return;
  }
  ClearText first(*new_), second(*retype_);
  // A mismatch clears only the two new boxes; oldChecked_ stays true, so the old password need not
  // be typed again.
  if (first.text == second.text) {
    SetPassword(settings_, first.text);
    accept();
    return;
  }
  forms::MsgBox(std::string(text::kRetypeMismatch) + text::kSentenceBreak + text::kTryAgain,
                forms::MB_OK | forms::MB_ICONSTOP);
  new_->clear();
  retype_->clear();
  new_->setFocus();
}

void SetPasswordDialog::WipeBoxes() {
  for (QLineEdit* box : {old_, new_, retype_}) box->clear();
}

PasswordMessageDialog::PasswordMessageDialog(QWidget* parent, Settings& settings)
    : DialogForm(parent, text::kMessageCaption), settings_(settings) {
  auto textBox = [this](const char* label, const char* help) {
    Body().addWidget(Label(label));
    auto* box = new QPlainTextEdit(Q(label == text::kWarningLabel ? settings_.PwdMessage1 : settings_.PwdMessage2), this);
    box->setObjectName(Q(label));
    box->setAccessibleName(Q(label));
    // Otherwise Tab would type a tab character into the text instead of moving on.
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    SetHelp(box, help);
    Body().addWidget(box);
    return box;
  };
  warning_ = textBox(text::kWarningLabel, text::kWarningHelp);
  wrong_ = textBox(text::kWrongLabel, text::kWrongHelp);
  auto* buttons = new QHBoxLayout;
  // The settings are written only here, so Cancel leaves both texts as they were.
  buttons->addWidget(Button(text::kOK, text::kMessagesOkHelp, [this] {
    settings_.PwdMessage1 = S(warning_->toPlainText());
    settings_.PwdMessage2 = S(wrong_->toPlainText());
    accept();
  }));
  buttons->addWidget(Button(text::kCancel, text::kMessagesCancelHelp, [this] { reject(); }));
  Body().addLayout(buttons);
  setMinimumWidth(460);
  Centre();
}

}  // namespace saver::setup
