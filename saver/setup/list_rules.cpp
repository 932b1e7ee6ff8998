/*
 * Turns slides into the texts of the six playlist columns and repairs slide fields on the way.
 * RefreshLists goes through all slides with a running sum of their offsets; RefreshRow does one
 * row and adds up the offsets before it again. Both build the texts in EntriesOf after the
 * repairs, which write into the show itself. A row's time rests on all earlier offsets and on the
 * slide before it, so a change in one slide can alter the times of later rows.
 */
#include "list_rules.h"

#include <forms/numbers.h>

#include <QString>

#include <cstdio>

namespace saver::setup {

const std::string& RowTexts::operator[](int column) const {
  switch (column) {
    case PictureColumn: return picture;
    case SoundColumn: return sound;
    case TransitionColumn: return transition;
    case TextColumn: return text;
    case TimeColumn: return time;
    default: return position;
  }
}

TimeSwitches SwitchesOf(const ShowHeader& header) {
  return {header.SlideDelay, header.UseTransitions != 0, header.UseOverlay != 0};
}

std::string SoundEntry(const std::string& waveFile) {
  // "bell.wav" becomes "bell". The search minds letter case, and a name without ".wav" gives an
  // empty entry.
  std::size_t at = waveFile.find(".wav");
  return at == std::string::npos ? std::string() : waveFile.substr(0, at);
}

std::string TextEntry(const std::string& overlayText) {
  QString text = QString::fromStdString(overlayText);
  // Counted in QString units, not bytes, so the cut does not split a UTF-8 sequence. "Hello
  // World!" has 12 and becomes "Hello Wor..."; 11 stay whole.
  if (text.size() < 12) return overlayText;
  return (text.left(9) + "...").toStdString();
}

std::string TimeText(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
  std::string text = buffer;
  // A small negative time such as -0.004 prints as "-0.00"; the sign is dropped.
  return text == "-0.00" ? "0.00" : text;
}

double OffsetOf(const Slide& slide) {
  const std::string& offset = slide[field::TimeOffset];
  return !offset.empty() && forms::IsNumeric(offset) ? forms::Val(offset) : 0.0;
}

// offsetSum must already include this row's own offset. Example: row 2, delay 3000 ms, offsets
// 1.5, load time 0.4, previous effect 2 and overlay off give 6 + 1.5 + 0.4 + 2 = 9.9 seconds.
double SlideSeconds(const Show& show, int row, double offsetSum, const TimeSwitches& switches) {
  const Slide& slide = show.slides[std::size_t(row)];
  double seconds = double(row) * switches.slideDelay / 1000.0 + offsetSum + forms::Val(slide[field::LoadTime]);
  if (row > 0) {
    const Slide& previous = show.slides[std::size_t(row - 1)];
    if (switches.transitions) seconds += forms::Val(previous[field::EffectTime]);
    if (switches.overlay) seconds += forms::Val(previous[field::OverlayTime]);
  }
  return seconds;
}

void RepairEffectNumber(Slide& slide) {
  std::string& number = slide[field::EffectNumber];
  double value = forms::Val(number);
  if (number.empty() || value < 0 || value > 65) number = "0";
}

namespace {

bool Within(const std::string& text, double low, double high) {
  double value = forms::Val(text);
  return !text.empty() && value >= low && value <= high;
}

RowTexts EntriesOf(const Show& show, int row, double offsetSum, const TimeSwitches& switches) {
  const Slide& slide = show.slides[std::size_t(row)];
  RowTexts texts;
  texts.picture = slide[field::ImageFile];
  texts.sound = SoundEntry(slide[field::WaveFile]);
  texts.transition = EffectName(forms::RoundToInteger(forms::Val(slide[field::EffectNumber])));
  texts.text = TextEntry(slide[field::OverlayText]);
  texts.time = TimeText(SlideSeconds(show, row, offsetSum, switches));
  texts.position = slide[field::Position];
  return texts;
}

}  // namespace

void RepairDefaults(Slide& slide) {
  // Runs after RepairEffectNumber, so an empty number is already "0" here and its effect settings
  // are left alone. Otherwise a delay of "0" becomes "1" and a grain of "40" becomes "5".
  if (slide[field::EffectNumber] != "0") {
    if (!Within(slide[field::EffectDelay], 1, 32767)) slide[field::EffectDelay] = "1";
    if (!Within(slide[field::EffectGrain], 1, 30)) slide[field::EffectGrain] = "5";
    if (slide[field::ClearFirst] != "True" && slide[field::ClearFirst] != "False") slide[field::ClearFirst] = "False";
  }
  if (slide[field::ImageAreaOnly].empty()) slide[field::ImageAreaOnly] = "False";
  if (slide[field::Position].empty()) slide[field::Position] = "Ctr";
  if (slide[field::ImageFile].empty()) slide[field::ImagePath].clear();
}

std::vector<RowTexts> RefreshLists(Show& show) {
  TimeSwitches switches = SwitchesOf(show.header);
  std::vector<RowTexts> rows;
  // A negative count would turn into a huge size in the conversion, hence the lower limit of 0.
  rows.reserve(std::size_t(std::max(0, show.SlideCount())));
  double offsetSum = 0;
  for (int row = 0; row < show.SlideCount(); ++row) {
    Slide& slide = show.slides[std::size_t(row)];
    // Added before the texts are built, so a slide's offset moves the slide itself and all later
    // ones.
    offsetSum += OffsetOf(slide);
    RepairEffectNumber(slide);
    RepairDefaults(slide);
    rows.push_back(EntriesOf(show, row, offsetSum, switches));
  }
  return rows;
}

RowTexts RefreshRow(Show& show, int row) {
  if (row < 0 || row >= show.SlideCount()) return {};
  double offsetSum = 0;
  // Includes the row itself, to match the running sum in RefreshLists.
  for (int earlier = 0; earlier <= row; ++earlier) offsetSum += OffsetOf(show.slides[std::size_t(earlier)]);
  RepairEffectNumber(show.slides[std::size_t(row)]);
  return EntriesOf(show, row, offsetSum, SwitchesOf(show.header));
}

}  // namespace saver::setup
