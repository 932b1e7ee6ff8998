#pragma once
// Popup menus at the pointer. Every popup goes through one replaceable handler, so that a
// test can pick an entry (or none) without a real menu loop; the default shows the menu at
// the pointer and returns the entry chosen, or nullptr.
#include <QMenu>

#include <functional>
#include <vector>

namespace forms {

QAction* PopupMenu(QMenu& menu);
// The same at a given place (for a popup opened by a key, at the current row).
QAction* PopupMenuAt(QMenu& menu, const QPoint& globalPosition);

using PopupHandler = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;
PopupHandler SetPopupHandler(PopupHandler handler);

// The entry of a menu (or of its submenus) whose text is `path`, such as "View/Thumbnail";
// nullptr when there is none. Mnemonic markers are ignored.
QAction* FindMenuEntry(const QMenu& menu, const QString& path);

// For tests: records every popup while it lives and answers each with the entry named by the
// next path of `choices` (none once they run out).
class PopupRecorder {
public:
  PopupRecorder();
  ~PopupRecorder();
  PopupRecorder(const PopupRecorder&) = delete;
  PopupRecorder& operator=(const PopupRecorder&) = delete;

  struct Shown {
    QString title;                  // the menu's object name
    QStringList entries;            // "Text" of each entry, "-" for separators, submenus as "Text/…"
    QStringList enabled;            // entries that could be chosen
  };
  std::vector<Shown> shown;
  QStringList choices;

private:
  PopupHandler previous_;
};

}  // namespace forms
