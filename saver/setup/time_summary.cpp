/*
 * Shows where one slide's time goes in a small modal window. SummaryOf turns the slide's stored
 * texts into display strings without touching any widget, and ShowTimeSummary lays them out beside
 * kTimeLabels, places the window and blocks until it is closed.
 */
#include "time_summary.h"

#include "list_rules.h"
#include "texts.h"

#include <forms/numbers.h>

#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace saver::setup {

TimeSummary SummaryOf(const Slide& slide) {
  TimeSummary summary;
  summary.caption = std::string(text::kTimeSum) + slide[field::ImageFile];
  // This order must match text::kTimeLabels, since labels and values are paired by index.
  const std::size_t fields[] = {field::LoadTime, field::EffectTime, field::OverlayTime, field::TimeOffset};
  for (std::size_t i = 0; i < 4; ++i) summary.values[i] = " " + TimeText(forms::Val(slide[fields[i]]));
  return summary;
}

void ShowTimeSummary(QWidget* parent, const Slide& slide, const QPoint& where) {
  TimeSummary summary = SummaryOf(slide);
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(summary.caption));
  dialog.setAccessibleName(QString::fromStdString(summary.caption));
  auto* grid = new QGridLayout(&dialog);
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(text::kTimeLabels[i], &dialog);
    auto* value = new QLabel(QString::fromStdString(summary.values[std::size_t(i)]), &dialog);
    // A screen reader would otherwise hear a bare number, so the value takes its row's label as
    // its name.
    value->setAccessibleName(QString(text::kTimeLabels[i]).trimmed());
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, i, 0);
    grid->addWidget(value, i, 1);
  }
  auto* close = new QPushButton(text::kClose, &dialog);
  close->setAccessibleName(text::kClose);
  close->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  grid->addWidget(close, 4, 0, 1, 2, Qt::AlignCenter);
  // The size must be settled before the position is computed from it.
  dialog.adjustSize();
  if (QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    QSize size = dialog.frameGeometry().size();
    // With a screen area from 0 to 1919 and a dialog 300 wide, x = 1800 becomes 1619. The max
    // keeps the upper bound from falling below the lower one when the dialog is larger than the
    // screen, as std::clamp requires.
    dialog.move(std::clamp(where.x(), area.left(), std::max(area.left(), area.right() - size.width())),
                std::clamp(where.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
  }
  dialog.exec();
}

}  // namespace saver::setup
