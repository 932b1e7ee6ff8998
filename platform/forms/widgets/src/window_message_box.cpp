// Message boxes in windows: the forms run time's default handler shows its boxes through here
// once this library is loaded and an application with windows exists.
#include <forms/msgbox.h>

#include <QApplication>
#include <QMessageBox>

namespace forms {
namespace {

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

std::optional<int> ShowInWindow(const MessageBoxRequest& request) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
  QMessageBox box(qtIcon(request.icon()), QString::fromStdString(request.title),
                  QString::fromStdString(TextWithLineFeeds(request.text)));
  QMessageBox::StandardButtons buttons;
  for (int answer : request.answers()) buttons |= standardButton(answer);
  box.setStandardButtons(buttons);
  box.setDefaultButton(standardButton(request.defaultAnswer()));
  if (request.flags & MB_SYSTEMMODAL) box.setWindowModality(Qt::ApplicationModal);
  int result = box.exec();
  // Closing the box with its window button gives the escape answer.
  if (result == QMessageBox::NoButton || result == QMessageBox::Escape)
    return request.answers().size() == 1 ? request.answers()[0] : IDCANCEL;
  return answerOf(result);
}

// Made when the library is loaded, before any code of the program that loads it runs.
const bool kLent = (SetWindowBox(&ShowInWindow), true);

}  // namespace
}  // namespace forms
