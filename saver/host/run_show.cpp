#include "run_show.h"

#include <app/player_entry.h>
#include <app/state.h>
#include <forms/widgets/application.h>
#include <forms/widgets/modal.h>
#include <player_flags.h>
#include <player_window.h>
#include <show_player.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>

#include "foreign_window.h"
#include "hosted_stage.h"
#include "other_screens.h"
#include "show_switches.h"
#include "signal_pipe.h"
#include "sound_font_setting.h"
#include <sources/slide_feeds.h>

namespace saver {
namespace {

void ResetFlags() {
  PlayerFlags& flags = Flags();
  flags.StartRow = 0;
  flags.UserActive = false;
  flags.StopRequested = false;
  flags.WaitBusy = false;
}

int RunHosted(ProgramState& state, const ShowSwitches& switches, SlideFeed* feed) {
  forms::EnsureApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::cerr << "lumivpro: drawing into a host's window needs an X display (Qt platform xcb, not "
              << QGuiApplication::platformName().toStdString() << ")\n";
    return 1;
  }
  std::string error;
  std::unique_ptr<ForeignWindow> host = ForeignWindow::Open(switches.windowId.value_or(0), &error);
  if (!host) {
    std::cerr << "lumivpro: " << error << "\n";
    return 1;
  }
  ResetFlags();
  HostedStage stage(*host);  // before the window: its host window is the parent of ours
  PlayerWindow window(state);
  window.SetStage(&stage);
  window.SetSlideFeed(feed);

  // A signal can come at any point, also before the window is up or the loop runs.
  bool ended = false;
  SignalPipe signalPipe;
  signalPipe.onSignal = [&](int signal) {
    if (signal == SIGUSR1) {
      if (feed) feed->Restart();
      window.Restart();
      return;
    }
    ended = true;
    Flags().StopRequested = true;
    if (window.isVisible()) window.close();
  };
  window.Load();
  if (ended) return 0;
  QTimer::singleShot(0, &window, [&] {
    if (ended) window.close();
    else window.Start();
  });
  forms::ShowModal(window);
  return 0;
}

// SIGTERM or SIGINT (a session logging out, a `kill`) ends a full-screen show as input would,
// so that the volumes are put back and the program ends with 0; SIGUSR1 means nothing here.
void EndFullScreenShowOn(SignalPipe& signalPipe) {
  signalPipe.onSignal = [](int signal) {
    if (signal == SIGUSR1) return;
    Flags().StopRequested = true;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* player = dynamic_cast<PlayerWindow*>(widget)) player->EndOnSignal();
  };
}

}  // namespace

int RunShow(ProgramState& state, const ShowSwitches& switches) {
  if (!switches.error.empty()) {
    std::cerr << "lumivpro: " << switches.error << "\n";
    return 2;
  }
  ApplySoundFontSetting(state.settingsFile());
  if (switches.delaySeconds) state.show.header.SlideDelay = static_cast<int16_t>(*switches.delaySeconds * 1000);
  std::unique_ptr<SlideFeed> feed;
  std::string error;
  if (!MakeSlideFeed(state, switches, &feed, &error)) {
    std::cerr << "lumivpro: " << error << "\n";
    return 1;
  }
  if (switches.hosted) return RunHosted(state, switches, feed.get());
  forms::EnsureApplication();
  SignalPipe signalPipe;
  EndFullScreenShowOn(signalPipe);
  CoverOtherScreensWhenTheShowStarts();
  if (!feed) return RunPlayer();
  ShowPlayer(state, feed.get());
  return 0;
}

}  // namespace saver
