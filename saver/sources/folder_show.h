#pragma once
// A show made on the fly from the pictures of a folder or a ZIP picture pack: every file that
// the picture layer decodes (by content: a text file named .jpg is passed over, and so is a
// damaged picture), fitted to the screen, with a transition chosen per slide from the 53 or one
// fixed transition. The next picture is found and checked while the current slide is on the
// screen, so a slide never waits for a folder of non-pictures; the player then shows the
// picture that the check decoded rather than decoding it again.
//
// The show's two slide rows are reused in turn: the player draws one while the next is filled.
#include <picture/picture.h>
#include <player_window.h>

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "picture_store.h"
#include "shuffle_rounds.h"

namespace saver {

struct Show;

struct FolderShowOptions {
  std::optional<uint32_t> shuffleSeed;  // none: in listing order
  std::optional<int> effect;            // none: one of the 53 at random per slide
  int startAt = 0;
  uint32_t effectSeed = 0;
};

class FolderShow : public SlideFeed {
public:
  // Makes `show` a folder show (its header's delay stays; transitions on, no text or sounds).
  FolderShow(Show& show, std::unique_ptr<PictureStore> store, const FolderShowOptions& options);
  ~FolderShow() override;

  int NextRow(int currentRow) override;
  void Restart() override;
  void Attach(PlayerWindow& window) override { window_ = &window; }
  // The picture that the check decoded for the row last given, once, when `file` and `target`
  // are the ones it was decoded for.
  std::optional<picture::DecodedPicture> TakeDecoded(const std::filesystem::path& file,
                                                     std::optional<picture::TargetSize> target) override;

  // The next picture that decodes, or none when a whole pass found none. Public for tests.
  std::optional<std::filesystem::path> NextPicture();
  // Why the entries passed over by the last NextPicture could not be had (a pack's damaged or
  // encrypted entries); they are shown in the player's loading label too.
  const std::vector<std::string>& PassedOver() const { return passedOver_; }

private:
  std::optional<std::string> NextName();
  void FindAhead();
  void FillRow(std::size_t row, const std::filesystem::path& file);

  Show& show_;
  std::unique_ptr<PictureStore> store_;
  FolderShowOptions options_;
  std::vector<std::string> names_;
  bool listedAll_ = false;
  std::size_t position_ = 0;  // next index into names_ (or into round_)
  std::optional<ShuffleRounds> rounds_;
  std::vector<std::size_t> round_;
  std::mt19937 effects_;
  // A picture decoded by the check, with the file and the size it was decoded for.
  struct Decoded {
    std::filesystem::path file;
    std::optional<picture::TargetSize> target;
    picture::DecodedPicture picture;
  };
  std::optional<picture::TargetSize> DecodeTarget(const std::filesystem::path& file) const;

  std::optional<std::filesystem::path> ahead_;
  std::optional<Decoded> aheadPicture_;  // ahead_'s, until its row is given
  std::optional<Decoded> given_;         // the last row's, until the player takes it
  bool aheadReady_ = false;
  std::optional<std::filesystem::path> shown_[2];
  std::size_t nextSlot_ = 0;
  std::vector<std::string> passedOver_;
  PlayerWindow* window_ = nullptr;
  bool finding_ = false;  // extracting from a pack lets events run, and a tick may come meanwhile
  QObject context_;  // ends the pending look-ahead with the show
};

}  // namespace saver
