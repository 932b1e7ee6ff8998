/*
 * Feeds the player from a PictureStore's files through two rows written in turn, with a third,
 * blank row for when there is nothing to show. NextRow hands out the file that FindAhead left in
 * ahead_; FindAhead gets it from NextPicture, which takes names from NextName until one both
 * fetches and decodes. The decoded picture moves from aheadPicture_ to given_, where TakeDecoded
 * gives it away once. A fetched file goes back to the store when its row is refilled, its check
 * fails, Restart drops it or the show ends.
 */
#include "folder_show.h"

#include <app/paths.h>
#include <forms/runtime_error.h>
#include <picture/picture.h>
#include <show/show.h>
#include <slide_picture.h>

#include <QTimer>

#include <algorithm>

namespace saver {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSpareRow = 2;
constexpr int16_t kDefaultDelay = 5000;
constexpr int kEffects = 53;  // "Slide Left" .. "Random Blocks"

// The image fields stay empty for FillRow to set. Position has to match the "Fit" in DecodeTarget,
// or the check would decode for another size than the row is placed with.
Slide PlainSlide() {
  Slide slide{};
  slide[field::EffectNumber] = "0";
  slide[field::EffectDelay] = "0";
  slide[field::EffectGrain] = "2";
  slide[field::ClearFirst] = "False";
  slide[field::ImageAreaOnly] = "False";
  slide[field::OverlayColor] = "&H0&";
  slide[field::OverlayFontSize] = "14";
  slide[field::OverlayAngle] = "0";
  slide[field::Position] = "Fit";
  slide[field::TimeOffset] = "0";
  return slide;
}

}  // namespace

FolderShow::FolderShow(Show& show, std::unique_ptr<PictureStore> store, const FolderShowOptions& options)
    : show_(show), store_(std::move(store)), options_(options), effects_(options.effectSeed) {
  show_.slides.assign(kSpareRow + 1, PlainSlide());
  show_.slides[kSpareRow] = Slide{};
  show_.slides[kSpareRow][field::Position] = "Ctr";
  ShowHeader& header = show_.header;
  if (header.SlideDelay <= 0) header.SlideDelay = kDefaultDelay;
  header.UseTransitions = -1;
  header.UseOverlay = 0;
  header.PlayWaves = 0;
  Restart();
}

FolderShow::~FolderShow() {
  for (auto& file : shown_)
    if (file) store_->Release(*file);
  if (ahead_) store_->Release(*ahead_);
}

// Names already listed are kept, and so are shown_ and given_, which belong to rows already handed
// out. The shuffle begins again from its seed, while effects_ runs on.
void FolderShow::Restart() {
  position_ = 0;
  round_.clear();
  if (ahead_) store_->Release(*ahead_);
  ahead_.reset();
  aheadPicture_.reset();
  aheadReady_ = false;
  if (options_.shuffleSeed) {
    // A shuffled round needs every name; listing names alone is quick even for a large folder.
    if (!listedAll_)
      while (store_->ListMore(&names_)) {
      }
    listedAll_ = true;
    rounds_.emplace(names_.size(), *options_.shuffleSeed);
  }
  // Counts names, not pictures, so files that will not decode use up the count too. In listing
  // order a start beyond the last name stops at the end of the pass and so begins at the first
  // name.
  for (int skipped = 0; skipped < options_.startAt && NextName(); ++skipped) {
  }
}

// In listing order none marks the end of a pass, and the next call starts over. Shuffled rounds
// follow each other without such a mark, so there none means that the store has no names.
std::optional<std::string> FolderShow::NextName() {
  if (options_.shuffleSeed) {
    if (names_.empty()) return std::nullopt;
    if (position_ >= round_.size()) {
      round_ = rounds_->NextRound();
      position_ = 0;
    }
    return names_[round_[position_++]];
  }
  while (position_ >= names_.size() && !listedAll_) listedAll_ = !store_->ListMore(&names_);
  if (position_ < names_.size()) return names_[position_++];
  position_ = 0;  // the end of a pass: the next one starts at the first name
  return std::nullopt;
}

// The size the player decodes a slide of this show for (its rows are placed with Fit), so that
// the check's picture is the one the slide shows.
std::optional<picture::TargetSize> FolderShow::DecodeTarget(const fs::path& file) const {
  if (!window_) return std::nullopt;
  return SlideDecodeTarget(file, "Fit", window_->ShowPicture().ScaleWidth(), window_->ShowPicture().ScaleHeight());
}

std::optional<picture::DecodedPicture> FolderShow::TakeDecoded(const fs::path& file,
                                                               std::optional<picture::TargetSize> target) {
  if (!given_) return std::nullopt;
  std::optional<Decoded> decoded = std::move(given_);
  given_.reset();
  // A slide that asks for 640x480 after a check made for 320x240 gets none; given_ is spent either
  // way.
  const bool sameTarget = decoded->target.has_value() == target.has_value() &&
                          (!target || (decoded->target->width == target->width && decoded->target->height == target->height));
  if (!sameTarget || decoded->file.lexically_normal() != file.lexically_normal()) return std::nullopt;
  return std::move(decoded->picture);
}

std::optional<fs::path> FolderShow::NextPicture() {
  passedOver_.clear();
  aheadPicture_.reset();
  bool passEnded = false;
  std::size_t tries = 0;
  while (true) {
    std::optional<std::string> name = NextName();
    if (!name) {
      // The search may have begun in the middle of the list, so the first end of a pass only wraps
      // round; a second one gives up.
      if (passEnded) return std::nullopt;
      passEnded = true;
      continue;
    }
    if (listedAll_ && ++tries > names_.size()) return std::nullopt;  // a whole round of non-pictures
    std::string error;
    std::optional<fs::path> file = store_->Fetch(*name, &error);
    if (!file) {
      passedOver_.push_back(error);
      if (window_ && !error.empty()) window_->ShowLoadingText(error);
      continue;
    }
    try {
      const auto target = DecodeTarget(*file);
      aheadPicture_ = Decoded{*file, target, DecodeSlidePicture(*file, target)};
      return file;
    } catch (const std::exception&) {
      store_->Release(*file);
    }
  }
}

void FolderShow::FindAhead() {
  // A tick that arrives during a search returns here with aheadReady_ still false, and NextRow
  // then answers with the spare row.
  if (aheadReady_ || finding_) return;
  finding_ = true;
  ahead_ = NextPicture();
  aheadReady_ = true;
  finding_ = false;
}

void FolderShow::FillRow(std::size_t row, const fs::path& file) {
  Slide& slide = show_.slides[row];
  slide = PlainSlide();
  slide[field::ImagePath] = WithTrailingSeparator(file.parent_path().string());
  slide[field::ImageFile] = file.filename().string();
  // The remainder is 0 to 52, so the effect is 1 to 53: a draw of 105 gives 53, and 106 gives 1.
  const int effect = options_.effect ? *options_.effect : 1 + static_cast<int>(effects_() % kEffects);
  slide[field::EffectNumber] = std::to_string(effect);
}

int FolderShow::NextRow(int) {
  FindAhead();
  if (!aheadReady_ || !ahead_) return static_cast<int>(kSpareRow);
  const std::size_t slot = nextSlot_;
  nextSlot_ ^= 1;
  // The file in this slot belonged to the slide before the one on the screen now.
  if (shown_[slot]) store_->Release(*shown_[slot]);
  shown_[slot] = ahead_;
  FillRow(slot, *ahead_);
  given_ = std::move(aheadPicture_);
  // A moved-from optional still counts as holding a value, so it has to be emptied by hand.
  aheadPicture_.reset();
  ahead_.reset();
  aheadReady_ = false;
  // Look for the next picture once this slide's transition is under way rather than in it.
  QTimer::singleShot(std::max<int>(show_.header.SlideDelay / 2, 0), &context_, [this] { FindAhead(); });
  return static_cast<int>(slot);
}

}  // namespace saver
