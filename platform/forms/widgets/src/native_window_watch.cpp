#include <forms/widgets/native_window_watch.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace forms {

class NativeWindowWatch::Filter : public QAbstractNativeEventFilter {
public:
  Filter(QWidget& window, std::function<void()> gone) : window_(&window), gone_(std::move(gone)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (fired_ || type != "xcb_generic_event_t" || !window_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    // internalWinId: the window as it is now, without making one for a widget that has none.
    const WId ours = window_->internalWinId();
    if (ours == 0 || destroyed->window != ours) return false;
    fired_ = true;
    // Not from inside Qt's handling of the X event: the handler may close windows.
    QTimer::singleShot(0, window_, gone_);
    return false;
  }

private:
  QPointer<QWidget> window_;
  std::function<void()> gone_;
  bool fired_ = false;
};

NativeWindowWatch::NativeWindowWatch(QWidget& window, std::function<void()> gone)
    : filter_(std::make_unique<Filter>(window, std::move(gone))) {
  QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

NativeWindowWatch::~NativeWindowWatch() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

}  // namespace forms
