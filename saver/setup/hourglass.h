#pragma once
// The hourglass (Qt's wait cursor) while a step runs, put back on every way out of it.
#include <QApplication>

namespace saver::setup {

struct Hourglass {
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace saver::setup
