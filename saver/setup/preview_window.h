#pragma once
// The three full-screen previews of the setup dialogs: a picture at its own size, a transition
// from the previous slide's picture to the current one, and a flying text over the current
// picture. Each is borderless and modal, closes on any key or click, and draws with the player's
// own placement, effect and flying text code. Each returns the seconds it measured (the
// picture's load time, the effect time, the overlay time); a picture that cannot be loaded is
// reported and gives no preview (nothing measured).
#include <show/show.h>

#include <array>
#include <optional>
#include <string>

class QWidget;

namespace saver {
struct ProgramState;
}

namespace saver::setup {

struct TransitionChoice {
  int effect = 0;  // the program's effect number 0..53
  int delay = 0;
  int grain = 0;
  bool clearFirst = false;
  bool imageAreaOnly = false;
};

// A slide's picture as the previews take it: full path and `Position` code.
struct PreviewImage {
  std::string path;
  std::string position;
};

std::optional<double> ShowPicturePreview(QWidget* parent, const ProgramState& program, const std::string& path);
// `previous` empty: the "first image" text stands in for it.
std::optional<double> ShowTransitionPreview(QWidget* parent, const ProgramState& program,
                                            const std::optional<PreviewImage>& previous,
                                            const PreviewImage& current, const TransitionChoice& choice);
// `overlay`: the flying text values of fields 9..16 and the overlay time, in that order.
std::optional<double> ShowOverlayPreview(QWidget* parent, const ProgramState& program, const PreviewImage& current,
                                         const std::array<std::string, 9>& overlay);

// The object name of the preview window while one is open (tests and screenshots find it).
inline constexpr const char* kPreviewObjectName = "Preview";
// Set on the preview window once everything is drawn and it waits for its key or click.
inline constexpr const char* kPreviewDrawnProperty = "drawn";

}  // namespace saver::setup

namespace saver::setup {
// A slide's picture: BuildPath of its folder and file, or the program folder's file of that
// name when it is not in its folder (as the player looks for it).
PreviewImage SlidePicture(const ProgramState& program, const Slide& slide);
}  // namespace saver::setup
