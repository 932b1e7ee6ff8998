#include "play_slide.h"

#include <app/paths.h>
#include <app/state.h>
#include <forms/clock.h>
#include <forms/dir.h>
#include <forms/error_numbers.h>
#include <forms/numbers.h>
#include <forms/trap.h>
#include <forms/widgets/application.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "effect_map.h"
#include "error_text.h"
#include "fly_overlay.h"
#include "placement.h"
#include "screen_grain.h"
#include "player_flags.h"
#include "player_window.h"
#include "show_sound.h"
#include "slide_picture.h"
#include "zephyra.h"

namespace saver {
namespace {

constexpr gdi::COLORREF kMessageColor = gdi::RGB(0, 255, 255);  // cyan, &HFFFF00 in the old notation
constexpr double kMessagePoints = 14;
constexpr double kMessageSeconds = 3;

float Now() { return static_cast<float>(forms::SecondsSinceMidnight()); }

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int16_t FieldNumber(const std::string& text) { return forms::RoundToInteger(forms::Val(text)); }

// The picture loader: a missing file or folder raises 53 or 76, as the old file layer did;
// everything else is the picture layer's load error. Events run while it decodes.
void LoadPicture(const std::string& path, const std::string& position, PlayerWindow& window) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path file(path);
  if (!fs::is_regular_file(file, error)) {
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    throw forms::RuntimeError(fs::is_directory(folder, error) ? forms::err::FileNotFound : forms::err::PathNotFound);
  }
  const auto screen = SlideDecodeTarget(file, position, window.Work().compose.width(), window.Work().compose.height());
  // A feed that checked the picture ahead hands over what it decoded.
  std::optional<picture::DecodedPicture> ready;
  if (SlideFeed* feed = window.Feed()) ready = feed->TakeDecoded(file, screen);
  gdi::HBITMAP bitmap = ready ? BitmapOfPicture(std::move(*ready), file)
                              : DecodeWhileEventsRun(file, screen, [] { return Flags().StopRequested; });
  // A show that ended while the picture decoded keeps what is on the screen; the work surface
  // is looked up only now, as a close while events ran may have unloaded it.
  if (!bitmap) return;
  if (Flags().StopRequested) {
    gdi::DeleteObject(bitmap);
    return;
  }
  window.Work().staging.Adopt(bitmap);
}

void ShowMessageLines(PlayerWindow& window, const std::string& first, const std::string& second) {
  forms::PictureBox& show = window.ShowPicture();
  show.SetBackColor(gdi::RGB(0, 0, 0));
  show.Cls();
  show.SetForeColor(kMessageColor);
  show.SetFontFace(show.FontFace(), kMessagePoints);
  show.show();
  int y = show.ScaleHeight() / 2;
  for (const std::string& line : {first, second}) {
    if (line.empty()) continue;
    gdi::SIZE size = show.TextSize(line);
    show.PrintAt((show.ScaleWidth() - size.cx) / 2, y, line);
    y += size.cy;
  }
}

// What PlaySlide does with an error it did not ignore.
void ShowSlideError(PlayerWindow& window, int number, const std::string& name) {
  switch (number) {
    case forms::err::FileNotFound:
      ShowMessageLines(window, name.empty() ? "No image file selected." : "The file " + name,
                       name.empty() ? "" : " could not be found.");
      break;
    case forms::err::PathNotFound:
      ShowMessageLines(window, "The Path to " + name + " could not be found.", "");
      break;
    case forms::err::PictureFirst:
      ShowMessageLines(window, "Could not open file : " + name + ".", "File may be locked, moved or deleted.");
      break;
    default:
      window.ShowLoadingText("Error : " + RunTimeErrorText(number));
      return;
  }
  WaitSeconds(kMessageSeconds);
}

bool Stop() { return Flags().StopRequested; }

void FillBlack(gdi::HDC hdc, int width, int height) {
  gdi::BitBlt(hdc, 0, 0, width, height, 0, 0, 0, gdi::BLACKNESS);
}

// The part of the W x H compose picture that the placed picture paints over.
gdi::RECT CoveredBy(const Placement& place, bool fromOrigin, int W, int H) {
  gdi::RECT r{0, 0, W, H};
  switch (place.kind) {
    case Placement::Kind::Tile:
    case Placement::Kind::Stretch: return r;
    case Placement::Kind::Fit: r = {place.fitX, place.fitY, place.fitX + place.fitW, place.fitY + place.fitH}; break;
    case Placement::Kind::Copy:
      r = fromOrigin ? gdi::RECT{0, 0, place.w, place.h}
                     : gdi::RECT{place.x, place.y, place.x + place.w, place.y + place.h};
      break;
  }
  return {std::clamp(r.left, 0, W), std::clamp(r.top, 0, H), std::clamp(r.right, 0, W), std::clamp(r.bottom, 0, H)};
}

bool Contains(const gdi::RECT& outer, const gdi::RECT& inner) {
  const bool empty = inner.left >= inner.right || inner.top >= inner.bottom;
  return empty || (outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
                   outer.bottom >= inner.bottom);
}

// Blackens what the picture leaves of the compose picture (the whole of it when the picture
// covers nothing), and no more: the pixels under the picture are written anyway.
void ClearAround(gdi::HDC hdc, gdi::RECT covered, int W, int H) {
  if (covered.left >= covered.right || covered.top >= covered.bottom) return FillBlack(hdc, W, H);
  gdi::PatBlt(hdc, 0, 0, W, covered.top, gdi::BLACKNESS);
  gdi::PatBlt(hdc, 0, covered.bottom, W, H - covered.bottom, gdi::BLACKNESS);
  gdi::PatBlt(hdc, 0, covered.top, covered.left, covered.bottom - covered.top, gdi::BLACKNESS);
  gdi::PatBlt(hdc, covered.right, covered.top, W - covered.right, covered.bottom - covered.top, gdi::BLACKNESS);
}

}  // namespace

void PlaceImage(PlayerWindow& window, int row) {
  if (Stop()) return;
  const Slide& slide = window.state().show.slides[row];
  const ShowHeader& header = window.state().show.header;
  WorkSurface& work = window.Work();
  const int w = work.staging.width(), h = work.staging.height();
  const int W = work.compose.width(), H = work.compose.height();

  Placement place = PlacementFor(slide[field::Position], w, h, W, H);
  window.Picture() = {place.x, place.y, place.w, place.h};
  gdi::HDC to = work.compose.hdc(), from = work.staging.hdc();
  // With a transition limited to the picture, the effect takes it from the origin.
  const bool fromOrigin = header.UseTransitions && slide[field::ImageAreaOnly] == "True";
  // Around the last slide's picture the compose picture is black already: when this one covers
  // all of that one, nothing needs blackening.
  const gdi::RECT covered = CoveredBy(place, fromOrigin, W, H);
  const bool blackAround = work.placedOnWidth == W && work.placedOnHeight == H && Contains(covered, work.placed);
  if (!blackAround || covered.left >= covered.right || covered.top >= covered.bottom) ClearAround(to, covered, W, H);
  work.placed = covered;
  work.placedOnWidth = W;
  work.placedOnHeight = H;
  switch (place.kind) {
    case Placement::Kind::Tile:
      for (int y = 0; y <= H; y += h)
        for (int x = 0; x <= W; x += w) gdi::BitBlt(to, x, y, w, h, from, 0, 0, gdi::SRCCOPY);
      break;
    case Placement::Kind::Stretch:
      gdi::StretchBlt(to, 0, 0, W, H, from, 0, 0, w, h, gdi::SRCCOPY);
      break;
    case Placement::Kind::Fit:
      gdi::StretchBlt(to, place.fitX, place.fitY, place.fitW, place.fitH, from, 0, 0, w, h, gdi::SRCCOPY);
      break;
    case Placement::Kind::Copy:
      gdi::BitBlt(to, fromOrigin ? 0 : place.x, fromOrigin ? 0 : place.y, w, h, from, 0, 0, gdi::SRCCOPY);
      break;
  }
  if (header.UseOverlay && !slide[field::OverlayText].empty() && window.FlightFlag()) return;
  forms::DoEvents();
}

void PlaySlide(PlayerWindow& window, int row) {
  ProgramState& state = window.state();
  if (Stop() || row < 0 || row >= static_cast<int>(state.show.slides.size())) return;
  Slide& slide = state.show.slides[row];
  const ShowHeader& header = state.show.header;
  std::string name = slide[field::ImageFile];
  forms::Trap trap({forms::err::SubscriptOutOfRange, forms::err::DivisionByZero, forms::err::TypeMismatch,
                    forms::err::InvalidPropertyValue, 3718},
                   [&](int number) { ShowSlideError(window, number, name); });

  window.FlightFlag() = false;
  float t0 = Now(), t1 = 0, tg0 = 0, tg1 = 0, tc0 = 0, tc1 = 0, te0 = 0, te1 = 0, tp = 0, tw = 0, tf0 = 0, tf1 = 0;

  std::string path;
  trap([&] {
    path = BuildPath(slide[field::ImagePath], slide[field::ImageFile]);
    if (!SameName(forms::Dir(path), slide[field::ImageFile])) path = BuildPath(state.programFolder, slide[field::ImageFile]);
  });
  if (Stop()) return;
  trap([] { forms::DoEvents(); });
  // A close that went through just now unloaded the work surface; decoding would bring it back.
  if (Stop()) return;
  // A slide without a picture (the spare row) shows, plays and measures nothing.
  if (NamesNoFile(path) || name.empty()) return;

  OverlayParams& overlay = window.Overlay();
  overlay = {slide[field::OverlayText],     slide[field::OverlayFont],  slide[field::OverlayColor],
             slide[field::OverlayFontSize], slide[field::OverlayMode],  slide[field::OverlayAngle],
             slide[field::OverlayDelay],    slide[field::OverlayShadow]};
  const bool flies = header.UseOverlay && !overlay.text.empty();

  trap([&] { window.Work().staging.Release(); });
  bool loaded = trap([&] { LoadPicture(path, slide[field::Position], window); }) == 0;
  trap([] { forms::DoEvents(); });
  if (Stop()) return;

  // The label goes once a picture is on its way; an error it shows for this one stays.
  if (loaded) trap([&] { window.LoadingLabel().hide(); });
  t1 = Now();

  if (flies) {
    tg0 = Now();
    OverlayGeometry(window);
    tg1 = Now();
  }
  if (Stop()) return;

  forms::PictureBox& show = window.ShowPicture();
  if (header.UseTransitions && slide[field::ClearFirst] == "True") {
    tc0 = Now();
    trap([&] {
      // The old picture goes black before the transition.
      forms::DoEvents();
      FillBlack(show.hdc(), window.Work().compose.width(), window.Work().compose.height());
      show.show();
    });
    tc1 = Now();
  }
  if (Stop()) return;

  trap([&] { KeepMusicGoing(state, window.FirstTick()); });
  if (Stop()) return;

  bool drawn = false;
  if (header.UseTransitions) {
    te0 = Now();
    if (!slide[field::EffectNumber].empty()) {
      trap([&] { PlaceImage(window, row); });
      trap([] { forms::DoEvents(); });
      // A show that ended while events ran has closed its window and unloaded the compose
      // picture: the transition would animate on nothing.
      if (Stop()) return;
      drawn = true;
      PictureRect rect{0, 0, window.Work().compose.width(), window.Work().compose.height()};
      if (slide[field::ImageAreaOnly] == "True" && slide[field::Position] != "Tile") rect = window.Picture();
      gdi::HDC dest = show.hdc(), source = window.Work().compose.hdc();
      trap([&] {
        show.show();
        forms::DoEvents();
      });
      if (Stop()) return;
      const int effect = EffectMap(FieldNumber(slide[field::EffectNumber]));
      const bool transitioned = trap([&] {
        // "NO EFFECT" is the final copy alone, which comes next anyway: the library is only
        // asked to be there.
        if (effect == kNoEffect) return Zephyra::Get().Require();
        int16_t grain = FieldNumber(slide[field::EffectGrain]);
        if (state.settings.ScaleGrain)
          grain = ScreenGrain(effect, grain, window.Work().compose.width(), window.Work().compose.height());
        Zephyra::Get().DoEffect(dest, static_cast<int16_t>(rect.x), static_cast<int16_t>(rect.y),
                                static_cast<int16_t>(rect.w), static_cast<int16_t>(rect.h), source, 0, 0,
                                static_cast<int16_t>(effect), FieldNumber(slide[field::EffectDelay]), grain);
      }) == 0;
      // Ended at one of its frames: the rest of the picture is not wanted any more.
      if (Stop()) return;
      // A transition that ran to its end left the whole picture on the screen.
      if (!transitioned || effect == kNoEffect)
        trap([&] { gdi::BitBlt(dest, rect.x, rect.y, rect.w, rect.h, source, 0, 0, gdi::SRCCOPY); });
    }
    te1 = Now();
    slide[field::EffectTime] = forms::NumberText((tc1 - tc0) + (te1 - te0));
  }
  if (Stop()) return;

  tp = Now();
  if (!drawn) {
    trap([&] { PlaceImage(window, row); });
    trap([] { forms::DoEvents(); });
    trap([&] {
      WorkSurface& work = window.Work();
      gdi::BitBlt(show.hdc(), 0, 0, work.compose.width(), work.compose.height(), work.compose.hdc(), 0, 0,
                  gdi::SRCCOPY);
      show.show();
    });
  }
  if (Stop()) return;

  if (header.PlayWaves && state.sound.wavePresent) {
    trap([&] { PlayWave(BuildPath(slide[field::WavePath], slide[field::WaveFile])); });
    trap([] { forms::DoEvents(); });
  }
  trap([] { forms::DoEvents(); });
  tw = Now();
  if (Stop()) return;

  if (flies) {
    tf0 = Now();
    window.FlightFlag() = true;
    trap([] { forms::DoEvents(); });
    trap([&] { PlaceImage(window, row); });
    trap([] { forms::DoEvents(); });
    if (Stop()) return;
    FlyOverlay(window);
    trap([] { forms::DoEvents(); });
    tf1 = Now();
  }
  if (header.UseOverlay) slide[field::OverlayTime] = forms::NumberText((tf1 - tf0) + (tg1 - tg0));

  // The staging picture's memory goes; what was composed stays, for the password's repaint and
  // the next slide's "clear first". A close during the flight unloaded it all: it stays so.
  if (window.HasWorkSurface()) trap([&] { window.Work().staging.Release(); });
  slide[field::LoadTime] = forms::NumberText((t1 - t0) + (tw - tp));
}

}  // namespace saver
