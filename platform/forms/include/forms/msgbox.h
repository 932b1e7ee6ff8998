#pragma once
// Message boxes: MsgBox(text, flags, title) shows a modal box and returns the button pressed.
// Every box goes through one replaceable handler, so a headless test can see which boxes were
// shown (text, title, icon, buttons) and answer them. The default handler shows the box in a
// window where it can (the windowed half of the run time, lumi_forms_widgets, lends it the
// window when it is loaded and an application with windows exists), and otherwise writes the
// box to standard error and answers with its default button. Programs that only read and write
// files so never load a window system.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms {

// Buttons (low bits of flags).
constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int MB_ABORTRETRYIGNORE = 2;
constexpr int MB_YESNOCANCEL = 3;
constexpr int MB_YESNO = 4;
constexpr int MB_RETRYCANCEL = 5;
// Icons.
constexpr int MB_ICONSTOP = 16;
constexpr int MB_ICONQUESTION = 32;
constexpr int MB_ICONEXCLAMATION = 48;
constexpr int MB_ICONINFORMATION = 64;
// Default button.
constexpr int MB_DEFBUTTON1 = 0;
constexpr int MB_DEFBUTTON2 = 256;
constexpr int MB_DEFBUTTON3 = 512;
constexpr int MB_SYSTEMMODAL = 4096;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class MsgIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxRequest {
  std::string text;
  std::string title;  // already defaulted to the application title when none was given
  int flags = 0;

  int buttons() const { return flags & 0x0F; }
  MsgIcon icon() const;
  // The answers the buttons give, in order ({IDYES, IDNO} for MB_YESNO).
  std::vector<int> answers() const;
  int defaultAnswer() const;
};

// Shows the box and returns the answer. An empty title means the application title.
int MsgBox(const std::string& text, int flags = MB_OK, const std::string& title = {});

using MsgBoxHandler = std::function<int(const MessageBoxRequest&)>;
// Installs a handler (empty: the default one); returns the handler it replaces.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);
// The default handler, for a handler that only wants to watch.
int DefaultMsgBox(const MessageBoxRequest& request);

// Shows the box in a window and returns the answer, or nothing when no window can be shown.
using WindowBoxFn = std::optional<int> (*)(const MessageBoxRequest&);
// Lends the default handler a way to show boxes in windows (null: none).
void SetWindowBox(WindowBoxFn show);
// A box's text breaks its lines with a carriage return alone; windows and terminals want line feeds.
std::string TextWithLineFeeds(const std::string& text);

// The application title: default title of message boxes and the program's windows.
void SetAppTitle(const std::string& title);
std::string AppTitle();

}  // namespace forms
