#include <app/display_check.h>

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace saver {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

QtMessageHandler previousHandler = nullptr;

void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, message);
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

NoDisplayGuard::~NoDisplayGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace saver
