#pragma once
// The base of the program's modal forms: a dialog whose controls sit in body() above a help
// line, sized from the font rather than in fixed pixels, centred on its parent's screen.
#include <forms/widgets/help_line.h>

#include <QDialog>

class QVBoxLayout;

namespace forms {

// Twips (1/1440 inch) as pixels of the widget's screen.
int TwipsToPixelsX(const QWidget& widget, int twips);
int TwipsToPixelsY(const QWidget& widget, int twips);

class ModalForm : public QDialog {
public:
  explicit ModalForm(QWidget* parent = nullptr, const QString& helpSuffix = {});

  QWidget* body() const { return body_; }
  HelpLine& helpLine() const { return *helpLine_; }
  // The control's help text on the help line and as its accessible description; the
  // accessible name too when it has none yet.
  void SetHelp(QWidget* control, const QString& helpText, const QString& accessibleName = {});

  // Centres the form on the screen of its parent (its own screen without one), then moves it
  // by the given amounts (twips, positive right and down), keeping it on the screen.
  void CenterOnScreen(int shiftRightTwips = 0, int shiftDownTwips = 0);

private:
  QWidget* body_;
  HelpLine* helpLine_;
};

}  // namespace forms
