/*
 * A horizontal scroll bar that reports value changes, keys and loss of focus through optional
 * callbacks, and can be set without reporting.
 */
#include <forms/widgets/step_bar.h>

#include <QFontMetrics>
#include <QKeyEvent>

namespace forms {

StepBar::StepBar(int minimum, int maximum, int smallStep, int largeStep, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
  setRange(minimum, maximum);
  setSingleStep(smallStep);
  setPageStep(largeStep);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
    if (!quiet_ && onChange) onChange(value);
  });
}

void StepBar::SetValueQuietly(int value) {
  quiet_ = true;
  // valueChanged is emitted before setValue returns, so the flag is needed only around this call.
  setValue(value);
  quiet_ = false;
}

QSize StepBar::sizeHint() const {
  QSize hint = QScrollBar::sizeHint();
  return {std::max(hint.width(), fontMetrics().averageCharWidth() * 24), hint.height()};
}

void StepBar::keyPressEvent(QKeyEvent* event) {
  // A key that onKey takes does not reach the scroll bar, so it does not move the value.
  if (onKey && onKey(*event)) {
    event->accept();
    return;
  }
  QScrollBar::keyPressEvent(event);
}

void StepBar::focusOutEvent(QFocusEvent* event) {
  QScrollBar::focusOutEvent(event);
  if (onLeave) onLeave();
}

}  // namespace forms
