/*
 * Ties Qt's application object to the platform/user layer, which reaches it through four hooks:
 * pumping events, key state, cursor visibility and cursor shape. An event filter on the
 * application records keys and buttons as they go by, and the key hook answers from that record;
 * the cursor hooks write to one shared pointer state and reapply it. The hooks need a living
 * application, so installing them before one exists does nothing, and they are cleared when it is
 * destroyed.
 */
#include <forms/widgets/application.h>

#include <forms/widgets/keys.h>
#include <user/user.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>

namespace forms {
namespace {

// Keys and buttons as Qt reports them, for GetAsyncKeyState.
class KeyStateTracker : public QObject {
public:
  // Bit 15 tells that the key is down now, bit 0 that it was pressed since the last query; asking
  // clears bit 0. One press held over two queries reads 0x8001, then 0x8000, and a tap that ended
  // before the query still reads 1.
  int16_t State(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= static_cast<int>(down_.size())) return 0;
    int16_t state = static_cast<int16_t>((down_[virtualKey] ? 0x8000 : 0) | (pressed_[virtualKey] ? 1 : 0));
    pressed_[virtualKey] = false;
    return state;
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        Set(VirtualKey(*key), event->type() == QEvent::KeyPress);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        bool press = event->type() == QEvent::MouseButtonPress;
        if (mouse->button() == Qt::LeftButton) Set(user::VK_LBUTTON, press);
        if (mouse->button() == Qt::RightButton) Set(user::VK_RBUTTON, press);
        if (mouse->button() == Qt::MiddleButton) Set(user::VK_MBUTTON, press);
        break;
      }
      default:
        break;
    }
    return false;
  }

private:
  void Set(int virtualKey, bool isDown) {
    // Code 0 stands for a key without a code, so it is dropped here instead of letting all such
    // keys share one slot.
    if (virtualKey <= 0 || virtualKey >= static_cast<int>(down_.size())) return;
    down_[virtualKey] = isDown;
    if (isDown) pressed_[virtualKey] = true;
  }

  std::array<bool, 256> down_{};
  std::array<bool, 256> pressed_{};
};

// The pointer over Qt's windows follows the display count and the chosen shape.
struct PointerState {
  bool visible = true;
  int shape = user::IDC_ARROW;
  bool overridden = false;

  void Apply() {
    Qt::CursorShape wanted = !visible ? Qt::BlankCursor
                             : shape == user::IDC_WAIT ? Qt::WaitCursor
                             : shape == user::IDC_IBEAM ? Qt::IBeamCursor
                             : shape == user::IDC_CROSS ? Qt::CrossCursor
                                                        : Qt::ArrowCursor;
    // At most one override is on Qt's cursor stack: a second shape replaces it, so a single
    // restore brings the widgets' own cursors back.
    if (wanted == Qt::ArrowCursor) {
      if (overridden) QGuiApplication::restoreOverrideCursor();
      overridden = false;
    } else if (overridden) {
      QGuiApplication::changeOverrideCursor(QCursor(wanted));
    } else {
      QGuiApplication::setOverrideCursor(QCursor(wanted));
      overridden = true;
    }
  }
};

bool hooksInstalled = false;

}  // namespace

QApplication& EnsureApplication() {
  if (!qApp) {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "lumivpro";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the program
  }
  InstallHostHooks();
  return *static_cast<QApplication*>(QCoreApplication::instance());
}

void InstallHostHooks() {
  if (hooksInstalled || !qApp) return;
  hooksInstalled = true;
  auto* tracker = new KeyStateTracker;
  tracker->setParent(qApp);
  qApp->installEventFilter(tracker);
  static PointerState pointer;
  user::SetPumpHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  user::SetKeyStateHook([tracker](int virtualKey) { return tracker->State(virtualKey); });
  user::SetCursorVisibleHook([](bool visible) {
    pointer.visible = visible;
    pointer.Apply();
  });
  user::SetCursorShapeHook([](int shape) {
    pointer.shape = shape;
    pointer.Apply();
  });
  // Qt sends destroyed before it deletes the application's children, so the key hook is gone
  // before the tracker it points to. Clearing the flag lets a later application be hooked.
  QObject::connect(qApp, &QObject::destroyed, [] {
    user::SetPumpHook({});
    user::SetKeyStateHook({});
    user::SetCursorVisibleHook({});
    user::SetCursorShapeHook({});
    hooksInstalled = false;
  });
}

void DoEvents() {
  if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents);
  user::MSG message;
  while (user::PeekMessage(&message, 0, 0, 0, user::PM_REMOVE)) {
    if (message.message == user::WM_QUIT) break;
    user::TranslateMessage(&message);
    user::DispatchMessage(&message);
  }
}

}  // namespace forms
