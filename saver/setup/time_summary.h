#pragma once
// The time summary of one slide: its measured load, effect and overlay times and its offset.
#include <show/show.h>

#include <QPoint>

class QWidget;

namespace saver::setup {

// The summary's caption and its four value texts (" " and the value with two decimals).
struct TimeSummary {
  std::string caption;
  std::array<std::string, 4> values;
};
TimeSummary SummaryOf(const Slide& slide);

// Shows it modally with its top-left corner at `where` (screen coordinates), kept on screen.
void ShowTimeSummary(QWidget* parent, const Slide& slide, const QPoint& where);

}  // namespace saver::setup
