/*
 * Makes a later start hand over to the copy already running, through a local socket.
 * AnotherCopyIsRunning first asks as a client with askRunningCopy and, without a trusted answer,
 * tries to become the server with listen. From then on answerConnections serves callers from the
 * Qt event loop and runs bringToFront_. Both ends compare the peer's user id with trustedUid_
 * before a request is sent or read.
 */
#include "single_instance.h"

#include <app/instance_name.h>
#include <app/product.h>

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace saver {
namespace {

constexpr int kConnectTimeoutMs = 500;
const QByteArray kRequest = "raise\n";

}  // namespace

SingleInstance::SingleInstance(QString serverName)
    : name_(serverName.isEmpty() ? DefaultServerName() : std::move(serverName)),
      trustedUid_(::getuid()),
      bringToFront_(&SingleInstance::BringProductWindowsToFront) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultServerName() { return QString::fromStdString(InstanceSocketPath()); }

void SingleInstance::SetBringToFront(std::function<void()> action) { bringToFront_ = std::move(action); }

void SingleInstance::BringProductWindowsToFront() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowTitle() != QLatin1String(kProductTitle)) continue;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }
}

bool SingleInstance::AnotherCopyIsRunning() {
  // An empty name skips the socket altogether, so such copies run side by side.
  if (name_.isEmpty()) return false;
  switch (askRunningCopy()) {
    case Answer::Trusted: return true;
    case Answer::Stranger: takeOverName(); return false;
    case Answer::None: break;
  }
  if (listen()) return false;
  // Someone holds the name: a copy that started at the same moment, or a socket left behind by
  // a copy that crashed.
  if (askRunningCopy() == Answer::Trusted) return true;
  takeOverName();
  return false;
}

void SingleInstance::takeOverName() {
  // A socket file left on disk keeps the name taken even with no process behind it, so it must go
  // before listen can bind.
  QLocalServer::removeServer(name_);
  listen();
}

SingleInstance::Answer SingleInstance::askRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return Answer::None;
  if (!PeerHasUid(int(socket.socketDescriptor()), trustedUid_)) {
    socket.abort();
    return Answer::Stranger;
  }
  socket.write(kRequest);
  // Waiting pushes the request out now, since RunProgram returns right after a trusted answer
  // without entering an event loop.
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return Answer::Trusted;
}

bool SingleInstance::listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { answerConnections(); });
  return true;
}

void SingleInstance::answerConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!PeerHasUid(int(socket->socketDescriptor()), trustedUid_)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Pending sockets are children of the server; deleting each at disconnect keeps them from
    // piling up until the server goes.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto answer = [this, socket] {
      if (socket->readAll().contains("raise") && bringToFront_) bringToFront_();
    };
    QObject::connect(socket, &QLocalSocket::readyRead, this, answer);
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // answered here directly.
    if (socket->bytesAvailable() > 0) answer();
  }
}

}  // namespace saver
