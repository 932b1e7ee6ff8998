/*
 * Wraps another feed and swaps packed pictures for extracted copies in the rows which that feed
 * chooses. NextRow puts back the row's written text, splits it into pack and entry, fetches the
 * entry from the pack's store and points the row at the copy. Stores are opened on first use and
 * kept in stores_, while copies_ remembers which store must release each copy.
 */
#include "packed_rows.h"

#include <app/paths.h>
#include <show/show.h>

#include <cctype>

namespace saver {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopiesKept = 2;  // the slide on the screen and the one before it

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string RowPath(const std::string& folder, const std::string& name) {
  return name.empty() ? std::string() : BuildPath(folder, name);
}

}  // namespace

std::optional<PackedPath> SplitPackedPath(const std::string& path) {
  const std::string lower = Lower(path);
  std::error_code error;
  for (std::size_t at = lower.find(".zip/"); at != std::string::npos; at = lower.find(".zip/", at + 1)) {
    // Lower keeps the length, so positions found in it fit the original: in "/p/Trip.ZIP/a.png"
    // the match is at 7, the pack is the first 11 characters and the entry starts at 12. A folder
    // named like a pack fails the file test, and the search moves on to the next ".zip/".
    fs::path pack = path.substr(0, at + 4);
    std::string entry = path.substr(at + 5);
    if (!entry.empty() && fs::is_regular_file(pack, error)) return PackedPath{pack, entry};
  }
  return std::nullopt;
}

bool ShowHasPackedPictures(const Show& show) {
  for (const Slide& slide : show.slides)
    if (SplitPackedPath(RowPath(slide[field::ImagePath], slide[field::ImageFile]))) return true;
  return false;
}

PackedRows::PackedRows(Show& show, std::unique_ptr<SlideFeed> order) : show_(show), order_(std::move(order)) {
  // Taken before NextRow overwrites any row, as this is the only record of the text as written.
  for (const Slide& slide : show_.slides) written_.emplace_back(slide[field::ImagePath], slide[field::ImageFile]);
}

PackedRows::~PackedRows() {
  // The stores are still alive here, since members are destroyed after this body.
  for (auto& [store, copy] : copies_) store->Release(copy);
}

void PackedRows::Attach(PlayerWindow& window) {
  window_ = &window;
  order_->Attach(window);
}

ZipStore* PackedRows::StoreFor(const fs::path& pack, std::string* error) {
  auto found = stores_.find(pack);
  if (found != stores_.end()) return found->second.get();
  std::unique_ptr<ZipStore> store = ZipStore::Open(pack, error);
  if (!store) return nullptr;
  ZipStore* opened = store.get();
  stores_.emplace(pack, std::move(store));
  return opened;
}

int PackedRows::NextRow(int currentRow) {
  const int row = order_->NextRow(currentRow);
  if (row < 0 || static_cast<std::size_t>(row) >= written_.size()) return row;
  Slide& slide = show_.slides[row];
  // Without this the row would still name its copy from the last round, which may have been
  // released since.
  slide[field::ImagePath] = written_[row].first;
  slide[field::ImageFile] = written_[row].second;
  std::optional<PackedPath> packed = SplitPackedPath(RowPath(written_[row].first, written_[row].second));
  if (!packed) return row;

  std::string error;
  std::optional<fs::path> copy;
  if (ZipStore* store = StoreFor(packed->pack, &error)) {
    copy = store->Fetch(packed->entry, &error);
    if (copy) {
      copies_.emplace_back(store, *copy);
      while (copies_.size() > kCopiesKept) {
        copies_.front().first->Release(copies_.front().second);
        copies_.pop_front();
      }
    }
  }
  if (!copy) {
    if (error.empty()) error = packed->entry + " is not in " + packed->pack.filename().string();
    if (window_) window_->ShowLoadingText(error);
    return row;
  }
  slide[field::ImagePath] = WithTrailingSeparator(copy->parent_path().string());
  slide[field::ImageFile] = copy->filename().string();
  return row;
}

}  // namespace saver
