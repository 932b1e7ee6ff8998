#pragma once
// Where the show's slides come from, as the switches ask: the data file in its own order (no
// feed), the data file shuffled or from a start slide, or a folder or ZIP picture pack; and a
// data file's slides whose pictures are inside ZIP packs ("Trip.zip/day1/beach.jpg").
#include <memory>
#include <string>

namespace saver {

struct ProgramState;
struct ShowSwitches;
class SlideFeed;

// Sets `feed` (null: the data file in its own order). False with `error` when the source
// cannot be opened.
bool MakeSlideFeed(ProgramState& state, const ShowSwitches& switches, std::unique_ptr<SlideFeed>* feed,
                   std::string* error);

}  // namespace saver
