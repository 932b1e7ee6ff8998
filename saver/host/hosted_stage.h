#pragma once
// The show drawn into a host's window: our player window becomes a child of it at its real size
// and follows it when it is resized; the desktop copy is the host's screenshot, else black. With
// no host window named (a bare --root) the show covers the root window, unmanaged.
#include <player_window.h>

#include <QWindow>

#include <memory>

#include "foreign_window.h"

class QSocketNotifier;

namespace saver {

class HostedStage : public ShowStage {
public:
  explicit HostedStage(ForeignWindow& host);
  ~HostedStage() override;

  void Place(PlayerWindow& window) override;
  void PaintBackdrop(PlayerWindow& window) override;

private:
  void FollowHost(PlayerWindow& window);

  ForeignWindow& host_;
  std::unique_ptr<QWindow> hostWindow_;
  std::unique_ptr<QSocketNotifier> hostEvents_;
};

// Puts `picture` on `window`'s ShowPicture, stretched to its size; black without one.
void PaintScreenPicture(PlayerWindow& window, const ScreenPicture* picture);

}  // namespace saver
