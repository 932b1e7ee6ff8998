#pragma once
// A drop-down list of fixed entries (not editable). ListIndex is -1 when nothing is chosen.
// onClick runs when the user picks an entry, not when the program sets one.
#include <QComboBox>

#include <functional>

namespace forms {

class DropDownList : public QComboBox {
public:
  explicit DropDownList(QWidget* parent = nullptr);

  void AddItem(const QString& text) { addItem(text); }
  int ListIndex() const { return currentIndex(); }
  void SetListIndexQuietly(int index);
  // Chooses the entry with this text (ignoring case); -1 when there is none.
  int SelectText(const QString& text);

  std::function<void(int index)> onClick;
};

}  // namespace forms
