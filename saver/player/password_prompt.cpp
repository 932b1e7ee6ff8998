/*
 * Shows a modal password window and reports whether the right password was entered. AskPassword()
 * runs it: showEvent() clears the result, starts the timeout and takes the system-modal slot and
 * the keyboard, and Ok() checks the entry and is the one place that sets the result to true.
 * Cancel, Escape and the timer just close the window, so they count as a refusal. closeEvent()
 * gives back what showEvent() took.
 */
#include "password_prompt.h"

#include <app/center_window.h>
#include <app/password.h>
#include <app/settings.h>
#include <forms/widgets/modal.h>
#include <user/user.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace saver {
namespace {

constexpr int kTile = 40;

// The background tile: light grey with a fine raised bevel, repeated in a 40-pixel grid.
QImage BackgroundTile() {
  QImage tile(kTile, kTile, QImage::Format_RGB32);
  tile.fill(QColor(192, 192, 192));
  QPainter painter(&tile);
  painter.setPen(QColor(224, 224, 224));
  painter.drawLine(0, 0, kTile - 1, 0);
  painter.drawLine(0, 0, 0, kTile - 1);
  painter.setPen(QColor(160, 160, 160));
  // The dark lines start at 1, so the top right and bottom left corner pixels keep the light
  // colour.
  painter.drawLine(kTile - 1, 1, kTile - 1, kTile - 1);
  painter.drawLine(1, kTile - 1, kTile - 1, kTile - 1);
  return tile;
}

// A raised frame around one control.
QFrame* Raised(QWidget* control, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(4, 4, 4, 4);
  // Adding the control to the layout makes the frame its parent, in place of the window it was
  // created with.
  layout->addWidget(control);
  return frame;
}

}  // namespace

PasswordPrompt::PasswordPrompt(const Settings& settings, int timeoutMilliseconds)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint),
      settings_(settings),
      message_(new QLabel(this)),
      entry_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("Ok"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      timeout_(timeoutMilliseconds) {
  setWindowTitle(QStringLiteral("Password"));
  message_->setText(OpeningMessage());
  setFixedWidth(420);
  message_->setWordWrap(true);
  // Every typed character shows as "-".
  entry_->setEchoMode(QLineEdit::Password);
  entry_->setStyleSheet(QStringLiteral("lineedit-password-character: 45"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);

  auto* heading = new QLabel(QStringLiteral("PASSWORD"), this);
  heading->setAlignment(Qt::AlignCenter);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Raised(ok_, this));
  buttons->addWidget(Raised(cancel_, this));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Raised(heading, this));
  layout->addWidget(Raised(message_, this));
  layout->addWidget(Raised(entry_, this));
  layout->addLayout(buttons);

  QObject::connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
  // The default button reacts to Return only inside a QDialog, and this is a plain QWidget, so the
  // entry needs its own connection.
  QObject::connect(entry_, &QLineEdit::returnPressed, this, [this] { Ok(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
  timer_.onTimer = [this] { close(); };
  hwnd_ = user::CreateWindowHandle({}, 0, "Password");
}

PasswordPrompt::~PasswordPrompt() {
  // For a prompt destroyed while still modal. The slot is given back only if this window still
  // holds it, so a later modal window is not pushed out, and before the handle is destroyed.
  if (user::GetSysModalWindow() == hwnd_) user::SetSysModalWindow(previousModal_);
  user::DestroyWindow(hwnd_);
}

void PasswordPrompt::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The size has to be settled before centring, which depends on it.
  adjustSize();
  CenterWindow(*this);
  // A prompt shown again starts afresh, without the message or result of the last time.
  message_->setText(OpeningMessage());
  result_ = false;
  timer_.SetInterval(timeout_);
  timer_.SetEnabled(true);
  // The previous holder is remembered so that closeEvent() or the destructor can restore it.
  previousModal_ = user::SetSysModalWindow(hwnd_);
  raise();
  activateWindow();
  // No other window, of this program or another, gets the keyboard while the prompt is open.
  entry_->grabKeyboard();
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event) {
  // The entry has the keyboard but leaves Escape unhandled, so the key travels up to this window.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool PasswordPrompt::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) entry_->setFocus();
  return QWidget::event(event);
}

QString PasswordPrompt::OpeningMessage() const {
  return QString::fromStdString(PasswordIsDamaged(settings_) ? kDamagedMessage : settings_.PwdMessage1);
}

void PasswordPrompt::Ok() {
  // A wrong entry leaves the window open with the typed text in place. The timer is not restarted,
  // so all tries share one timeout.
  if (!PasswordMatches(settings_, entry_->text().toStdString())) {
    message_->setText(PasswordIsDamaged(settings_) ? QString(kDamagedMessage)
                                                   : QString::fromStdString(settings_.PwdMessage2));
    entry_->setFocus();
    return;
  }
  result_ = true;
  close();
}

void PasswordPrompt::closeEvent(QCloseEvent* event) {
  timer_.SetEnabled(false);
  entry_->releaseKeyboard();
  if (user::GetSysModalWindow() == hwnd_) user::SetSysModalWindow(previousModal_);
  event->accept();
}

void PasswordPrompt::paintEvent(QPaintEvent*) {
  static const QImage tile = BackgroundTile();
  QPainter painter(this);
  // Tiles at the right and bottom edges are clipped: a width of 420 takes 11 columns, the last one
  // cut to 20 pixels.
  for (int y = 0; y < height(); y += kTile)
    for (int x = 0; x < width(); x += kTile) painter.drawImage(x, y, tile);
}

bool AskPassword(const Settings& settings, int timeoutMilliseconds) {
  PasswordPrompt prompt(settings, timeoutMilliseconds);
  forms::ShowModal(prompt);
  bool result = prompt.Result();
  prompt.Entry().clear();  // the typed text goes as soon as it has been checked
  return result;
}

}  // namespace saver
