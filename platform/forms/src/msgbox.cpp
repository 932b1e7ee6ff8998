// Message boxes through one replaceable handler.
#include <forms/msgbox.h>

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <mutex>

namespace forms {
namespace {

std::mutex mutex;
MsgBoxHandler handler;
std::string appTitle;

QMessageBox::StandardButton standardButton(int answer) {
  switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

int answerOf(int standard) {
  for (int answer = IDOK; answer <= IDNO; ++answer)
    if (standardButton(answer) == standard) return answer;
  return IDCANCEL;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Texts break their lines with a carriage return alone; a box or a terminal wants line feeds.
std::string withLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

int showQtBox(const MessageBoxRequest& request) {
  QMessageBox box(qtIcon(request.icon()), QString::fromStdString(request.title),
                  QString::fromStdString(withLineFeeds(request.text)));
  QMessageBox::StandardButtons buttons;
  for (int answer : request.answers()) buttons |= standardButton(answer);
  box.setStandardButtons(buttons);
  box.setDefaultButton(standardButton(request.defaultAnswer()));
  if (request.flags & MB_SYSTEMMODAL) box.setWindowModality(Qt::ApplicationModal);
  int result = box.exec();
  // Closing the box with its window button gives the escape answer.
  if (result == QMessageBox::NoButton || result == QMessageBox::Escape) return request.answers().size() == 1 ? request.answers()[0] : IDCANCEL;
  return answerOf(result);
}

const char* answerName(int answer) {
  static const char* names[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return (answer >= IDOK && answer <= IDNO) ? names[answer] : names[0];
}

}  // namespace

MsgIcon MessageBoxRequest::icon() const {
  switch (flags & 0x70) {
    case MB_ICONSTOP: return MsgIcon::Stop;
    case MB_ICONQUESTION: return MsgIcon::Question;
    case MB_ICONEXCLAMATION: return MsgIcon::Exclamation;
    case MB_ICONINFORMATION: return MsgIcon::Information;
  }
  return MsgIcon::None;
}

std::vector<int> MessageBoxRequest::answers() const {
  switch (buttons()) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
  }
  return {IDOK};
}

int MessageBoxRequest::defaultAnswer() const {
  std::vector<int> all = answers();
  std::size_t index = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
  return all[std::min(index, all.size() - 1)];
}

int DefaultMsgBox(const MessageBoxRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return showQtBox(request);
  std::string buttons;
  for (int answer : request.answers()) buttons += std::string(buttons.empty() ? "" : "/") + answerName(answer);
  int answer = request.defaultAnswer();
  std::fprintf(stderr, "%s: %s [%s -> %s]\n", request.title.c_str(), withLineFeeds(request.text).c_str(), buttons.c_str(),
               answerName(answer));
  return answer;
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler newHandler) {
  std::lock_guard lock(mutex);
  MsgBoxHandler previous = std::move(handler);
  handler = std::move(newHandler);
  return previous;
}

int MsgBox(const std::string& text, int flags, const std::string& title) {
  MessageBoxRequest request{text, title.empty() ? AppTitle() : title, flags};
  MsgBoxHandler current;
  {
    std::lock_guard lock(mutex);
    current = handler;
  }
  return current ? current(request) : DefaultMsgBox(request);
}

void SetAppTitle(const std::string& title) {
  std::lock_guard lock(mutex);
  appTitle = title;
}

std::string AppTitle() {
  std::lock_guard lock(mutex);
  return appTitle;
}

}  // namespace forms
