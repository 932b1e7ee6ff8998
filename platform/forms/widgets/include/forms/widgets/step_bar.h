#pragma once
// A horizontal scroll bar with a range and small and large steps (the arrows move by the small
// step, a click in the trough by the large one). onChange runs after every change the user
// makes; onKey sees each key first and returns true when it handled it.
#include <QScrollBar>

#include <functional>

class QKeyEvent;

namespace forms {

class StepBar : public QScrollBar {
public:
  StepBar(int minimum, int maximum, int smallStep, int largeStep, QWidget* parent = nullptr);

  // Sets the value (clamped to the range) without calling onChange.
  void SetValueQuietly(int value);

  std::function<void(int value)> onChange;
  std::function<bool(QKeyEvent& event)> onKey;
  std::function<void()> onLeave;  // the bar lost the focus

  QSize sizeHint() const override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool quiet_ = false;
};

}  // namespace forms
