#include <app/display_check.h>

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <vector>

namespace saver {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

QtMessageHandler previousHandler = nullptr;

// The window system's own warnings are held back while it starts: after a fatal error they would
// only bury the one line that says what to do, and when it starts they are passed on.
struct HeldMessage {
  QtMsgType type;
  const char* category;
  QString text;
};
std::vector<HeldMessage> held;

void pass(const HeldMessage& m) {
  QMessageLogContext context(nullptr, 0, nullptr, m.category);
  if (previousHandler)
    previousHandler(m.type, context, m.text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
}

void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    held.push_back({type, context.category, message});
    return;
  }
  std::fprintf(stderr, "%s\n", kNoDisplayMessage);
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

bool DisplayNamed(const std::string& qtPlatform, const std::string& display, const std::string& waylandDisplay) {
  // The platform named first is the one tried: "xcb" and "wayland" need their display.
  const std::string platform = qtPlatform.substr(0, qtPlatform.find(';'));
  if (platform.empty() || platform == "xcb") return !display.empty() || (platform.empty() && !waylandDisplay.empty());
  if (platform.starts_with("wayland")) return !waylandDisplay.empty();
  return true;
}

bool DisplayNamed() {
  return DisplayNamed(environment("QT_QPA_PLATFORM"), environment("DISPLAY"), environment("WAYLAND_DISPLAY"));
}

NoDisplayGuard::NoDisplayGuard() { previousHandler = qInstallMessageHandler(endWithoutDisplay); }

NoDisplayGuard::~NoDisplayGuard() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& m : held) pass(m);
  held.clear();
}

}  // namespace saver
