#pragma once
// Slides of a hand-written show whose picture is inside a ZIP picture pack, named as if the pack
// were a folder: "/pictures/Trip.zip/day1/beach.jpg". When such a row comes, its picture is
// extracted (through KORVEX, into the pack's private temporary folder) and the row names the copy
// for as long as its slide is up; the show's own text of the row is kept and used again each
// round. An entry that cannot be extracted leaves the row as written, its error in the loading
// label.
#include <player_window.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zip_store.h"

namespace saver {

struct Show;

// The pack and the entry name of a path that goes through a pack, none for any other path.
struct PackedPath {
  std::filesystem::path pack;
  std::string entry;
};
std::optional<PackedPath> SplitPackedPath(const std::string& path);

// True when a row of `show` names a picture inside a pack.
bool ShowHasPackedPictures(const Show& show);

class PackedRows : public SlideFeed {
public:
  // `order` chooses the rows; this fills in the packed pictures of those it chooses.
  PackedRows(Show& show, std::unique_ptr<SlideFeed> order);
  ~PackedRows() override;

  int NextRow(int currentRow) override;
  void Restart() override { order_->Restart(); }
  void Attach(PlayerWindow& window) override;

private:
  ZipStore* StoreFor(const std::filesystem::path& pack, std::string* error);

  Show& show_;
  std::unique_ptr<SlideFeed> order_;
  std::vector<std::pair<std::string, std::string>> written_;  // each row's ImagePath, ImageFile
  std::map<std::filesystem::path, std::unique_ptr<ZipStore>> stores_;
  std::deque<std::pair<ZipStore*, std::filesystem::path>> copies_;  // oldest first
  PlayerWindow* window_ = nullptr;
};

}  // namespace saver
