#pragma once
// What the six playlist columns show for a slide, and the repairs the playlist makes to every
// slide when it fills its columns (RefreshLists) or one row (after a one-row edit).
#include <show/show.h>

#include <string>
#include <vector>

namespace saver::setup {

enum Column { PictureColumn, SoundColumn, TransitionColumn, TextColumn, TimeColumn, PositionColumn, ColumnCount };

struct RowTexts {
  std::string picture, sound, transition, text, time, position;
  const std::string& operator[](int column) const;
};

// The switches that enter the time column.
struct TimeSwitches {
  int slideDelay = 0;  // milliseconds
  bool transitions = false;
  bool overlay = false;
};
TimeSwitches SwitchesOf(const ShowHeader& header);

// The entries of the columns that do not depend on other rows.
std::string SoundEntry(const std::string& waveFile);
std::string TextEntry(const std::string& overlayText);
std::string TimeText(double seconds);  // "0.00"
// The time column's value of `row`; `offsetSum` is the sum of the numeric offsets of the rows
// up to and including this one.
double SlideSeconds(const Show& show, int row, double offsetSum, const TimeSwitches& switches);
// The numeric value an offset adds (0 for an empty or non-numeric one).
double OffsetOf(const Slide& slide);

// The repairs of a row refresh: out-of-range effect numbers become "0".
void RepairEffectNumber(Slide& slide);
// The further repairs of a full refresh: an effect's delay, grain and clear switch, the
// picture-area switch and placement defaults, and no picture folder without a picture.
void RepairDefaults(Slide& slide);

// RefreshLists: repairs every slide and gives the entries of every row.
std::vector<RowTexts> RefreshLists(Show& show);
// The row refresh: repairs the effect number of one row and gives its entries.
RowTexts RefreshRow(Show& show, int row);

}  // namespace saver::setup
