/*
 * Builds a modal dialog with a body above a help line, and centres it on a screen with offsets
 * given in twips. CenterOnScreen fits the dialog to its contents before measuring it, so the body
 * should be filled first.
 */
#include <forms/widgets/modal_form.h>

#include <QGuiApplication>

#include <algorithm>
#include <QScreen>
#include <QVBoxLayout>

namespace forms {

// A twip is 1/1440 inch: 300 twips at 96 dpi give 300 * 96 / 1440 = 20 pixels. Fractions are cut
// toward zero.
int TwipsToPixelsX(const QWidget& widget, int twips) { return twips * widget.logicalDpiX() / 1440; }
int TwipsToPixelsY(const QWidget& widget, int twips) { return twips * widget.logicalDpiY() / 1440; }

ModalForm::ModalForm(QWidget* parent, const QString& helpSuffix)
    : QDialog(parent), body_(new QWidget(this)), helpLine_(new HelpLine(this, helpSuffix)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(body_, 1);
  layout->addWidget(helpLine_);
  // The background clears the line.
  helpLine_->Attach(body_, {});
  setModal(true);
}

void ModalForm::SetHelp(QWidget* control, const QString& helpText, const QString& accessibleName) {
  helpLine_->Attach(control, helpText);
  if (!accessibleName.isEmpty() && control->accessibleName().isEmpty()) control->setAccessibleName(accessibleName);
}

void ModalForm::CenterOnScreen(int shiftRightTwips, int shiftDownTwips) {
  QWidget* anchor = parentWidget() ? parentWidget()->window() : this;
  QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  adjustSize();
  QRect area = screen->availableGeometry();
  QSize size = frameGeometry().size();
  int x = area.x() + (area.width() - size.width()) / 2 + TwipsToPixelsX(*this, shiftRightTwips);
  int y = area.y() + (area.height() - size.height()) / 2 + TwipsToPixelsY(*this, shiftDownTwips);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; a dialog wider than the area starts at its left edge.
  x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width()));
  y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - size.height()));
  move(x, y);
}

}  // namespace forms
