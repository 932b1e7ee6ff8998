/*
 * Sends pop-up menus through one replaceable handler, which by default runs the real QMenu.
 * PopupRecorder puts its own handler in place for its lifetime: it notes the entries shown, then
 * triggers the one named by the next path in choices. Recorders must be destroyed in reverse order
 * of their making, since each puts back the handler it found.
 */
#include <forms/widgets/check_box.h>
#include <forms/widgets/popup.h>

#include <QCursor>

namespace forms {
namespace {

QAction* ShowAtPointer(QMenu& menu, const QPoint& position) { return menu.exec(position); }

PopupHandler& Handler() {
  static PopupHandler handler = ShowAtPointer;
  return handler;
}

void ListEntries(const QMenu& menu, const QString& prefix, PopupRecorder::Shown& out) {
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      out.entries << prefix + "-";
      continue;
    }
    QString name = prefix + CaptionText(action->text());
    out.entries << name;
    if (action->isEnabled() && action->isVisible()) out.enabled << name;
    // Entries of a submenu carry its path in front: Export under File is listed as File/Export.
    if (action->menu()) ListEntries(*action->menu(), name + "/", out);
  }
}

}  // namespace

QAction* PopupMenu(QMenu& menu) { return PopupMenuAt(menu, QCursor::pos()); }

QAction* PopupMenuAt(QMenu& menu, const QPoint& globalPosition) {
  PopupHandler handler = Handler();  // a copy: the handler may replace itself
  return handler ? handler(menu, globalPosition) : nullptr;
}

PopupHandler SetPopupHandler(PopupHandler handler) {
  PopupHandler previous = std::move(Handler());
  // An empty handler brings back the real menu.
  Handler() = handler ? std::move(handler) : PopupHandler(ShowAtPointer);
  return previous;
}

QAction* FindMenuEntry(const QMenu& menu, const QString& path) {
  QString first = path.section('/', 0, 0);
  QString rest = path.section('/', 1);
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || CaptionText(action->text()) != first) continue;
    if (rest.isEmpty()) return action;
    // The first submenu of that name decides; a later one with the same name is not searched.
    if (action->menu()) return FindMenuEntry(*action->menu(), rest);
  }
  return nullptr;
}

PopupRecorder::PopupRecorder() {
  previous_ = SetPopupHandler([this](QMenu& menu, const QPoint&) -> QAction* {
    Shown entry;
    entry.title = menu.objectName();
    ListEntries(menu, {}, entry);
    shown.push_back(entry);
    // With no choices left, the menu counts as dismissed without a choice.
    if (choices.isEmpty()) return nullptr;
    QAction* chosen = FindMenuEntry(menu, choices.takeFirst());
    // A real menu cannot choose what is disabled or hidden.
    if (chosen && (!chosen->isEnabled() || !chosen->isVisible())) return nullptr;
    // Triggering runs the slots connected to the action, as a click in a real menu does.
    if (chosen) chosen->trigger();
    return chosen;
  });
}

PopupRecorder::~PopupRecorder() { SetPopupHandler(std::move(previous_)); }

}  // namespace forms
