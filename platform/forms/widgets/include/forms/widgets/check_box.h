#pragma once
// A check box whose value is the program's flag (-1 on, 0 off). Its accessible name is its
// caption without the mnemonic marker. onClick runs only for changes the user makes.
#include <QCheckBox>

#include <cstdint>
#include <functional>

namespace forms {

// A caption without its "&" mnemonic markers ("&&" stays one "&").
QString CaptionText(const QString& caption);

class CheckBox : public QCheckBox {
public:
  explicit CheckBox(const QString& caption, QWidget* parent = nullptr);

  int16_t Flag() const { return isChecked() ? -1 : 0; }
  void SetFlagQuietly(int flag);

  std::function<void(bool on)> onClick;
};

}  // namespace forms
