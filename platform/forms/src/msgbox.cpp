// Message boxes through one replaceable handler.
#include <forms/msgbox.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace forms {
namespace {

// MsgBox settles the title, copies the installed handler under the mutex and calls the copy after
// unlocking, so a handler may itself call MsgBox, AppTitle or SetMsgBoxHandler without a deadlock.
// With no handler installed, DefaultMsgBox answers, first through the lent window function and
// then by writing to standard error. The mutex guards the handler and the application title; the
// window function is a separate atomic pointer.
std::mutex mutex;
MsgBoxHandler handler;
std::string appTitle;
std::atomic<WindowBoxFn> windowBox{nullptr};

const char* answerName(int answer) {
  // Indexed by the answer itself, so the order must follow IDOK = 1 to IDNO = 7.
  static const char* names[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return (answer >= IDOK && answer <= IDNO) ? names[answer] : names[0];
}

}  // namespace

std::string TextWithLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Swallows the line feed of a CR LF pair, which would otherwise give two breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

MsgIcon MessageBoxRequest::icon() const {
  // The icon bits are compared as one value, because 48 (exclamation) is 16 and 32 together.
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
  // The index is limited to the buttons present: MB_OK with MB_DEFBUTTON2 gives index 1, which
  // falls back to 0, IDOK.
  std::size_t index = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
  return all[std::min(index, all.size() - 1)];
}

void SetWindowBox(WindowBoxFn show) { windowBox.store(show); }

int DefaultMsgBox(const MessageBoxRequest& request) {
  if (const WindowBoxFn show = windowBox.load())
    if (const std::optional<int> answer = show(request)) return *answer;
  std::string buttons;
  for (int answer : request.answers()) buttons += std::string(buttons.empty() ? "" : "/") + answerName(answer);
  int answer = request.defaultAnswer();
  std::fprintf(stderr, "%s: %s [%s -> %s]\n", request.title.c_str(), TextWithLineFeeds(request.text).c_str(), buttons.c_str(),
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
  // AppTitle takes the mutex, which is not recursive, so the title is settled before the lock
  // below.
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
