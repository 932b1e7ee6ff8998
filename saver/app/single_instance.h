#pragma once
// One running copy per user and display. The first copy listens on a local socket in a folder
// of the user's own (see app/instance_name.h); a later copy that reaches it, and finds it runs
// as the same user, asks it to bring its window (the top-level window titled with the product
// title) to the front, and then ends. A socket held by another user is not trusted: this copy
// takes the name over when it can and runs all the same.
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>

class QLocalServer;

namespace saver {

class SingleInstance : public QObject {
public:
  // `serverName` empty: the per-user, per-display socket (none when no private folder can be
  // had; then every copy runs).
  explicit SingleInstance(QString serverName = {});
  ~SingleInstance() override;

  // True when another copy of this user answered (it has been asked to come forward); false
  // when this copy is now the one that listens, or runs without a name.
  bool AnotherCopyIsRunning();

  // What the listening copy does when asked; by default it raises its product-titled windows.
  void SetBringToFront(std::function<void()> action);
  // The user a peer must run as to be trusted (this process's by default).
  void SetTrustedUid(uid_t uid) { trustedUid_ = uid; }

  static QString DefaultServerName();
  static void BringProductWindowsToFront();

private:
  enum class Answer { None, Trusted, Stranger };
  Answer askRunningCopy();
  bool listen();
  void takeOverName();
  void answerConnections();

  QString name_;
  uid_t trustedUid_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> bringToFront_;
};

}  // namespace saver
