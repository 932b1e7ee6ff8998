#pragma once
// One running copy per user. The first copy listens on a local socket of the user's own; a
// later copy that reaches it asks it to bring its window (the top-level window titled with the
// product title) to the front, and then ends.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace saver {

class SingleInstance : public QObject {
public:
  // `serverName` empty: the per-user name (a socket in $XDG_RUNTIME_DIR when there is one).
  explicit SingleInstance(QString serverName = {});
  ~SingleInstance() override;

  // True when another copy answered (it has been asked to come forward); false when this copy
  // is now the one that listens.
  bool AnotherCopyIsRunning();

  // What the listening copy does when asked; by default it raises its product-titled windows.
  void SetBringToFront(std::function<void()> action);

  static QString DefaultServerName();
  static void BringProductWindowsToFront();

private:
  bool askRunningCopy();
  bool listen();
  void answerConnections();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> bringToFront_;
};

}  // namespace saver
