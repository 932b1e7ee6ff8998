/*
 * A fixed-choice combo box that reports the user's picks, while selections made by code stay
 * silent.
 */
#include <forms/widgets/drop_down_list.h>

namespace forms {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (onClick) onClick(index);
  });
}

void DropDownList::SetListIndexQuietly(int index) {
  QSignalBlocker block(this);
  setCurrentIndex(index < count() ? index : -1);
}

int DropDownList::SelectText(const QString& text) {
  // The match ignores case; when nothing matches, -1 is passed on and deselects.
  int index = findText(text, Qt::MatchFixedString);
  SetListIndexQuietly(index);
  return index;
}

}  // namespace forms
