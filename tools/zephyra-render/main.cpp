// zephyra-render: draws one transition of Zephyra2 (or one flight of text) on a window surface
// and writes what the window presented: numbered frames, a contact sheet, a log of the blits.
#include "caption.h"
#include "options.h"
#include "pictures.h"
#include "recorder.h"
#include "sheet.h"
#include "zephyra2.h"

#include <gdi/gdi.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace render {
namespace {

constexpr int kSheetCells = 16;

using Scene = std::function<void(Stage& stage)>;

// An empty path switches that output off: RunAll leaves framesDir and logPath empty and so writes
// sheets alone. Play appends the count of presents to the title.
struct Outputs {
  std::string framesDir, sheetPath, logPath, title;
  std::string caption;  // under the sheet; empty for flying text
  gdi::HDC picture = 0;  // the new picture's DC, "src" in the log
};

// Pads the state to five digits so that the names sort in the order of the presents: state 7
// becomes frame-00007.png.
bool WriteFrame(const Picture& surface, const std::string& dir, int state, std::string* error) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", state);
  return SavePng(surface, (std::filesystem::path(dir) / name).string(), error);
}

// Plays the scene once to count its presents when a sheet needs them, then again recording.
bool Play(const Options& o, const Picture& old, const Scene& scene, const Outputs& out,
          std::string* error) {
  // Stays 0 when no sheet is wanted; the states worked out from it are then never used, as the
  // keep lambda checks sheetPath first.
  int total = 0;
  if (!out.sheetPath.empty()) {
    // The counting run has a Stage of its own, so the recorded run below starts again from the
    // untouched old picture.
    Stage counting(old, o.at.x, o.at.y);
    scene(counting);
    total = counting.presents();
  }
  if (!out.framesDir.empty()) std::filesystem::create_directories(out.framesDir);
  // Closes the file on every way out of the function. It is declared ahead of the BlitLog that
  // writes to it, and so outlives it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(nullptr, std::fclose);
  if (!out.logPath.empty()) {
    log.reset(std::fopen(out.logPath.c_str(), "w"));
    if (!log) {
      *error = "cannot write " + out.logPath;
      return false;
    }
  }

  Stage stage(old, o.at.x, o.at.y);
  const std::vector<int> states = EvenlySpacedStates(total, kSheetCells);
  std::vector<Picture> cells;
  // The number of cells kept so far is the index of the next state wanted, so the states must come
  // in ascending order. The loop lets a state listed twice in a row fill two cells.
  auto keep = [&](int state) {
    while (!out.sheetPath.empty() && cells.size() < states.size() && states[cells.size()] == state)
      cells.push_back(stage.surface());
  };
  // State 0 is the surface before the scene has drawn anything.
  bool ok = out.framesDir.empty() || WriteFrame(stage.surface(), out.framesDir, 0, error);
  keep(0);
  // After a failed write ok stays false, so no later frame is tried and the first error message is
  // kept. The scene itself still runs to its end, and the failure is returned after it.
  stage.onPresent = [&](int presents) {
    if (ok && !out.framesDir.empty()) ok = WriteFrame(stage.surface(), out.framesDir, presents, error);
    keep(presents);
  };
  {
    // The block ends the logger's life as soon as the scene is over, while the stage and the open
    // file still exist.
    std::unique_ptr<BlitLog> logger;
    if (log) logger = std::make_unique<BlitLog>(log.get(), stage.dc(), out.picture);
    scene(stage);
  }
  if (!ok) return false;
  if (!out.sheetPath.empty()) {
    // A run that presents differently the second time (none do) still fills the sheet.
    while (cells.size() < states.size()) cells.push_back(stage.surface());
    const std::string title = out.title + ": " + std::to_string(stage.presents()) + " presents";
    if (!SavePng(ComposeSheet(cells, states, title, out.caption), out.sheetPath, error)) return false;
  }
  return true;
}

// The options and the picture are captured by reference and must outlive the scene; the effect
// number is copied. The narrowing to 16 bits loses nothing, because ParseOptions has already
// bounded each of these numbers.
Scene EffectScene(const Options& o, const PictureDC& picture, int effect) {
  return [&o, &picture, effect](Stage& stage) {
    DOEFFECT(stage.dc(), int16_t(o.at.x), int16_t(o.at.y), int16_t(o.width), int16_t(o.height),
             picture.dc(), 0, 0, int16_t(effect), int16_t(o.delay), int16_t(o.grain));
  };
}

std::string EffectTitle(const Options& o, int effect) {
  return "effect " + std::to_string(effect) + ", " + std::to_string(o.width) + "x" +
         std::to_string(o.height) + ", grain " + std::to_string(o.grain);
}

int RunEffect(const Options& o, const Picture& old, const Picture& fresh) {
  PictureDC picture(fresh);
  const Outputs out{o.framesDir, o.sheetPath, o.logPath, EffectTitle(o, o.effect),
                    EffectCaption(o.effect), picture.dc()};
  std::string error;
  if (!Play(o, old, EffectScene(o, picture, o.effect), out, &error)) {
    std::fprintf(stderr, "zephyra-render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Writes effect-00.png to effect-68.png into the sheet directory and stops at the first that
// fails, leaving the earlier sheets in place.
int RunAll(const Options& o, const Picture& old, const Picture& fresh) {
  PictureDC picture(fresh);
  std::filesystem::create_directories(o.sheetDir);
  // The counter rewrites one line by carriage return, which suits only a terminal. An error
  // message therefore starts with a line break when the counter is showing.
  const bool progress = isatty(STDERR_FILENO);
  for (int effect = 0; effect <= kHighestEffectNumber; ++effect) {
    if (progress) std::fprintf(stderr, "\rzephyra-render: effect %d of %d", effect, kHighestEffectNumber);
    char name[32];
    std::snprintf(name, sizeof name, "effect-%02d.png", effect);
    const Outputs out{"", (std::filesystem::path(o.sheetDir) / name).string(), "",
                      EffectTitle(o, effect), EffectCaption(effect), picture.dc()};
    std::string error;
    if (!Play(o, old, EffectScene(o, picture, effect), out, &error)) {
      std::fprintf(stderr, "%szephyra-render: %s\n", progress ? "\n" : "", error.c_str());
      return 1;
    }
  }
  if (progress) std::fprintf(stderr, "\n");
  return 0;
}

int RunText(const Options& o, const Picture& old) {
  // Bound by name, as the screen saver binds it.
  auto floatText = reinterpret_cast<ZephyraFloatTextFn>(dlsym(RTLD_DEFAULT, "FLOATTEXT"));
  if (!floatText) {
    std::fprintf(stderr, "zephyra-render: this Zephyra2 has no FLOATTEXT\n");
    return 1;
  }
  // RRGGBB as written becomes a COLORREF, red in the low byte.
  const uint32_t color = gdi::RGB(uint8_t(o.color >> 16), uint8_t(o.color >> 8), uint8_t(o.color));
  // Set anew by each run of the scene. With a sheet the scene runs twice, and the value printed is
  // that of the recorded run.
  int32_t result = 0;
  const Scene scene = [&](Stage& stage) {
    result = floatText(stage.dc(), int16_t(o.from.x), int16_t(o.from.y), int16_t(o.to.x),
                       int16_t(o.to.y), o.text.c_str(), o.font.c_str(), int16_t(o.fontHeight),
                       color, int16_t(o.box), int16_t(o.shadow), int16_t(o.pause), o.angle);
  };
  const Outputs out{o.framesDir, o.sheetPath, o.logPath, "text \"" + o.text + "\"", ""};
  std::string error;
  if (!Play(o, old, scene, out, &error)) {
    std::fprintf(stderr, "zephyra-render: %s\n", error.c_str());
    return 1;
  }
  std::printf("FLOATTEXT returned %d\n", int(result));
  return 0;
}

}  // namespace
}  // namespace render

// Exits with 2 for a faulty command line, 1 when a picture, an output or FLOATTEXT fails, and 0
// otherwise.
int main(int argc, char** argv) {
  using namespace render;
  std::string error;
  const auto options = ParseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "zephyra-render: %s\n%s", error.c_str(), Usage());
    return 2;
  }
  const Options& o = *options;
  if (o.mode == Options::Mode::Help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
  Picture old, fresh;
  // Text mode needs no new picture, so the second load is skipped and fresh stays empty.
  if (!LoadPicture(o.oldPicture, o.width, o.height, &old, &error) ||
      (o.mode != Options::Mode::Text && !LoadPicture(o.newPicture, o.width, o.height, &fresh, &error))) {
    std::fprintf(stderr, "zephyra-render: %s\n", error.c_str());
    return 1;
  }
  switch (o.mode) {
    case Options::Mode::Effect: return RunEffect(o, old, fresh);
    case Options::Mode::Text: return RunText(o, old);
    case Options::Mode::All: return RunAll(o, old, fresh);
    case Options::Mode::Help: break;
  }
  return 1;
}
