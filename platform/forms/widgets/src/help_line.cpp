/*
 * A label that watches the attached controls through an event filter and keeps their texts in a
 * table keyed by control. Pointer and focus events look up the text; leaving a control clears the
 * line.
 */
#include <forms/widgets/help_line.h>

#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

namespace forms {

HelpLine::HelpLine(QWidget* parent, QString suffix) : QLabel(parent), suffix_(std::move(suffix)) {
  setWordWrap(true);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for two lines of the longest help texts, whatever the font.
  setMinimumHeight(fontMetrics().lineSpacing() * 2 + 2 * frameWidth() + 4);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName("Help line");
}

void HelpLine::Attach(QWidget* control, const QString& helpText) {
  if (!control) return;
  // The filter and the connection are set up once per control; attaching again only replaces the
  // text.
  if (!texts_.contains(control)) {
    control->installEventFilter(this);
    // The key is a bare address, so the entry must go with the control, or a new object at that
    // address would inherit its text.
    connect(control, &QObject::destroyed, this, [this](QObject* gone) { texts_.remove(gone); });
  }
  texts_.insert(control, helpText);
  if (!helpText.isEmpty()) control->setAccessibleDescription(helpText);
}

QString HelpLine::HelpTextOf(const QWidget* control) const { return texts_.value(control); }

void HelpLine::ShowHelp(const QString& helpText) {
  // An empty text gets no suffix, so the hint doesn't stand alone.
  setText(helpText.isEmpty() ? QString() : helpText + suffix_);
}

void HelpLine::ShowMessage(const QString& message) { setText(message); }

bool HelpLine::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::FocusIn: {
      auto found = texts_.constFind(watched);
      if (found != texts_.constEnd()) ShowHelp(*found);
      break;
    }
    case QEvent::Leave:
      // Out over the background: the line clears.
      if (texts_.contains(watched)) Clear();
      break;
    default:
      break;
  }
  // The control still has to handle the event itself.
  return false;
}

}  // namespace forms
