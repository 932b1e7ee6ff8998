#include "slide_feeds.h"

#include <app/state.h>
#include <host/show_switches.h>

#include "data_file_order.h"

namespace saver {

bool MakeSlideFeed(ProgramState& state, const ShowSwitches& switches, std::unique_ptr<SlideFeed>* feed,
                   std::string* error) {
  feed->reset();
  std::optional<uint32_t> seed;
  if (switches.shuffle) seed = switches.shuffleSeed.value_or(FreshSeed());
  if (seed || switches.startAt != 0) *feed = std::make_unique<DataFileOrder>(state.show.SlideCount(), switches.startAt, seed);
  return true;
}

}  // namespace saver
