/*
 * Turns the switches into the feed that the player asks for rows. A folder or pack given by switch
 * wins over the data file and becomes a FolderShow; otherwise a DataFileOrder is made only when
 * the order or the start differs from the plain show, and PackedRows goes around it when a row
 * names a picture in a pack.
 */
#include "slide_feeds.h"

#include <app/state.h>
#include <host/show_switches.h>

#include "data_file_order.h"
#include "folder_show.h"
#include "packed_rows.h"
#include "picture_store.h"
#include "zip_store.h"

#include <filesystem>

namespace saver {

bool MakeSlideFeed(ProgramState& state, const ShowSwitches& switches, std::unique_ptr<SlideFeed>* feed,
                   std::string* error) {
  feed->reset();
  std::optional<uint32_t> seed;
  if (switches.shuffle) seed = switches.shuffleSeed.value_or(FreshSeed());
  if (!switches.folder.empty()) {
    std::unique_ptr<PictureStore> store;
    std::error_code fileError;
    // Tested first, so a folder whose name looks like a pack's is read as a folder.
    if (std::filesystem::is_directory(switches.folder, fileError)) {
      store = std::make_unique<FolderStore>(switches.folder, switches.recursive);
    } else if (IsZipPackName(switches.folder) && std::filesystem::is_regular_file(switches.folder, fileError)) {
      store = ZipStore::Open(switches.folder, error, switches.recursive);
      if (!store) return false;
    } else {
      *error = "--folder: " + switches.folder + " is neither a folder nor a ZIP picture pack";
      return false;
    }
    FolderShowOptions options;
    options.shuffleSeed = seed;
    options.effect = switches.effect;
    options.startAt = switches.startAt;
    // Under shuffle the transitions share its seed, so one seed repeats both the order and the
    // effects.
    options.effectSeed = seed.value_or(FreshSeed());
    *feed = std::make_unique<FolderShow>(state.show, std::move(store), options);
    return true;
  }
  if (seed || switches.startAt != 0) *feed = std::make_unique<DataFileOrder>(state.show.SlideCount(), switches.startAt, seed);
  if (ShowHasPackedPictures(state.show)) {
    // PackedRows needs a feed to choose its rows, so the plain order is made explicit here.
    if (!*feed) *feed = std::make_unique<DataFileOrder>(state.show.SlideCount(), 0, std::nullopt);
    *feed = std::make_unique<PackedRows>(state.show, std::move(*feed));
  }
  return true;
}

}  // namespace saver
