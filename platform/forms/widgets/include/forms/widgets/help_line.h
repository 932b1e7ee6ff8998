#pragma once
// The help line of a form: a label at the bottom that shows a control's help text while the
// pointer is over the control or the control has the focus; leaving a control clears it. Attaching a control also makes its
// help text the control's accessible description, so screen readers say what the line says.
#include <QHash>
#include <QLabel>
#include <QPointer>

namespace forms {

class HelpLine : public QLabel {
public:
  // `suffix` follows every attached help text on the line (for example a hint about F1).
  explicit HelpLine(QWidget* parent = nullptr, QString suffix = {});

  // Shows `helpText` for `control`; an empty text clears the line (the form's background).
  void Attach(QWidget* control, const QString& helpText);
  QString HelpTextOf(const QWidget* control) const;

  // Shows an attached text (with the suffix) or a message of the moment (as it stands).
  void ShowHelp(const QString& helpText);
  void ShowMessage(const QString& message);
  void Clear() { setText({}); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString suffix_;
  QHash<const QObject*, QString> texts_;
};

}  // namespace forms
