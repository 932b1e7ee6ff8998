/*
 * Shows a window application-modal and blocks in a nested event loop until that window is hidden
 * or destroyed.
 */
#include <forms/widgets/modal.h>

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace forms {
namespace {

// Ends the nested loop when the window is hidden or goes away.
class EndOnHide : public QObject {
public:
  explicit EndOnHide(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    return false;
  }

private:
  QEventLoop& loop_;
};

}  // namespace

void ShowModal(QWidget& window) {
  QEventLoop loop;
  EndOnHide watcher(loop);
  QPointer<QWidget> guard(&window);
  // Covers a window deleted during the loop; guard is then null and the filter is not removed from
  // it.
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window.installEventFilter(&watcher);
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  // If showing already led to hiding, the loop would wait for a Hide event that is past.
  if (window.isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) guard->removeEventFilter(&watcher);
}

}  // namespace forms
