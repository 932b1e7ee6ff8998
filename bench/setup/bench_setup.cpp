// bench-setup: the setup window on a show of 10,000 slides, as ratios against reading that show
// from its data file (ReadShow + ValidateShow) measured in the same run:
//
//   1. Opening the window: building it and its opening sequence (RefreshLists of every slide).
//   2. RefreshLists after a one-slide edit (the refresh every edit, dialog and load calls).
//   3. The one-row refresh after a position step.
//
// The refresh should stay under 100 ms at this size, so that editing a big show never lags; the
// last line says whether it did. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include "setup_window.h"
#include "slide_table_model.h"

#include <app/state.h>
#include <forms/msgbox.h>
#include <forms/widgets/application.h>
#include <show/show_file.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Best(int rounds, const std::function<void()>& body) {
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

class NoDialogs : public saver::setup::SetupDialogs {
public:
  bool EditTransitions(QWidget*, saver::ProgramState&, int&) override { return false; }
  bool EditOverlayText(QWidget*, saver::ProgramState&, int&) override { return false; }
  bool ChooseSound(QWidget*, saver::ProgramState&, int&, saver::setup::SoundMode) override { return false; }
  bool ChoosePictures(QWidget*, saver::ProgramState&, int&) override { return false; }
  void PreviewPicture(QWidget*, saver::ProgramState&, int) override {}
  void PreviewTransition(QWidget*, saver::ProgramState&, int) override {}
  void PreviewOverlay(QWidget*, saver::ProgramState&, int) override {}
  void OpenInEditor(QWidget*, saver::ProgramState&, int, saver::setup::EditorKind) override {}
  void ChooseEditor(QWidget*, saver::ProgramState&, saver::setup::EditorKind) override {}
  bool SetPassword(QWidget*, saver::ProgramState&) override { return false; }
};

// A show of `count` slides with every column filled, written by the program's own writer.
void WriteLongShow(saver::ProgramState& state, int count) {
  saver::Show& show = state.show;
  show.header.SlideDelay = 2500;
  show.header.UseTransitions = -1;
  show.header.UseOverlay = -1;
  show.slides.assign(std::size_t(count) + 1, saver::Slide{});
  for (int i = 0; i < count; ++i) {
    saver::Slide& slide = show.slides[std::size_t(i)];
    slide[saver::field::ImagePath] = "/home/user/pictures/";
    slide[saver::field::ImageFile] = "picture" + std::to_string(i) + ".jpg";
    slide[saver::field::WavePath] = "/home/user/sounds/";
    slide[saver::field::WaveFile] = "sound" + std::to_string(i % 50) + ".wav";
    slide[saver::field::EffectNumber] = std::to_string(i % 54);
    slide[saver::field::EffectDelay] = "3";
    slide[saver::field::EffectGrain] = "5";
    slide[saver::field::ClearFirst] = "False";
    slide[saver::field::OverlayText] = "Slide number " + std::to_string(i) + " of the long show";
    slide[saver::field::Position] = "Fit";
    slide[saver::field::LoadTime] = "0.25";
    slide[saver::field::EffectTime] = "1.5";
    slide[saver::field::TimeOffset] = i % 7 == 0 ? "1" : "";
  }
  saver::WriteShow(state);
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  forms::EnsureApplication();
  forms::SetMsgBoxHandler([](const forms::MessageBoxRequest& request) { return request.defaultAnswer(); });

  const int kSlides = 10000;
  fs::path folder = fs::temp_directory_path() / ("bench-setup-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  saver::ProgramState state;
  state.programFolder = folder.string() + "/";
  state.settings.DataFilePath = state.programFolder;
  state.settings.DataFileName = "Long.lvd";
  WriteLongShow(state, kSlides);

  double read = Best(5, [&] {
    saver::ReadShow(state);
    saver::ValidateShow(state);
  });

  NoDialogs dialogs;
  double open = Best(5, [&] {
    saver::setup::SetupWindow window(state, dialogs);
    window.Open();
  });

  saver::setup::SetupWindow window(state, dialogs);
  window.Open();
  window.show();
  int row = kSlides / 2;
  double refresh = Best(9, [&] {
    state.show.slides[std::size_t(row)][saver::field::TimeOffset] = "2";  // an edit that moves every later time
    window.RefreshLists();
    state.show.slides[std::size_t(row)][saver::field::TimeOffset] = "";
  });
  double rowRefresh = Best(9, [&] { window.ActivateColumn(row, saver::setup::PositionColumn); });

  std::printf("setup window on a show of %d slides, against ReadShow + ValidateShow of its data file:\n", kSlides);
  std::printf("  open the window (build + opening sequence)   %8.2f x reading the show\n", open / read);
  std::printf("  RefreshLists after an edit                   %8.2f x reading the show\n", refresh / read);
  std::printf("  one-row refresh after a position step        %8.4f x reading the show\n", rowRefresh / read);
  std::printf("  RefreshLists under the 100 ms goal: %s\n", refresh < 0.1 ? "yes" : "NO");
  fs::remove_all(folder);
  return 0;
}
