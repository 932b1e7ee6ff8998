/*
 * A check box that reports clicks through a callback and takes its accessible name from the
 * caption.
 */
#include <forms/widgets/check_box.h>

namespace forms {

QString CaptionText(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // The marker is skipped and the character after it kept: "&Open" gives "Open", "R && D" gives
    // "R & D".
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setAccessibleName(CaptionText(caption).trimmed());
  connect(this, &QAbstractButton::clicked, this, [this](bool on) {
    if (onClick) onClick(on);
  });
}

void CheckBox::SetFlagQuietly(int flag) {
  QSignalBlocker block(this);
  setChecked(flag != 0);
}

}  // namespace forms
