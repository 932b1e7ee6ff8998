#include "volume_slider.h"

#include "show_settings.h"
#include "texts.h"

#include <forms/widgets/modal_form.h>

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace saver::setup {
namespace {

// Screen readers see a slider with its volume as the value, and can set it.
class AccessibleVolumeSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  explicit AccessibleVolumeSlider(VolumeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                               : QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return Slider()->Volume(); }
  void setCurrentValue(const QVariant& value) override {
    Slider()->SetFromPixel(int(long(value.toInt()) * 20 / 655 * std::max(1, Slider()->width() - 1) / kSliderTwips));
  }
  QVariant maximumValue() const override { return 65500; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 655; }

private:
  VolumeSlider* Slider() const { return static_cast<VolumeSlider*>(widget()); }
};

QAccessibleInterface* AccessibleFor(const QString& cn, QObject* object) {
  if (auto* slider = dynamic_cast<VolumeSlider*>(object)) return new AccessibleVolumeSlider(slider);
  return nullptr;
}

}  // namespace

VolumeSlider::VolumeSlider(const QString& name, QWidget* parent) : QWidget(parent), label_(new QLabel) {
  // After the application's own factory (the last installed is asked first), once.
  static const bool installed = (QAccessible::installFactory(AccessibleFor), true);
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(name);
  label_->setText(text::kVol);
  label_->setAccessibleName(name + " level");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize VolumeSlider::sizeHint() const {
  return {forms::TwipsToPixelsX(*this, kSliderTwips), fontMetrics().height() + 8};
}
QSize VolumeSlider::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 10, fontMetrics().height() + 8}; }

int VolumeSlider::TrackWidth() const { return std::max(1, width()); }
int VolumeSlider::TwipsPerPixel() const { return std::max(1, (kSliderTwips + TrackWidth() / 2) / TrackWidth()); }

void VolumeSlider::SetVolumeQuietly(int volume) {
  volume_ = std::clamp(volume, 0, 65500);
  twips_ = TwipsOfVolume(volume_);
  label_->setText(levelShown_ ? QString::number(VolumePercent(volume_)) : QString(text::kVol));
  update();
}

void VolumeSlider::SetLevelShown(bool shown) {
  levelShown_ = shown;
  SetVolumeQuietly(volume_);
}

void VolumeSlider::SetTwips(int twips) {
  twips_ = std::clamp(twips, 0, kSliderTwips);
  volume_ = VolumeAtTwips(twips_);
  label_->setText(QString::number(VolumePercent(volume_)));
  update();
  if (onChange) onChange(volume_);
}

void VolumeSlider::SetFromPixel(int x) {
  // The track spans the widget; its last pixel is its full length.
  int span = std::max(1, TrackWidth() - 1);
  SetTwips(int(long(std::clamp(x, 0, span)) * kSliderTwips / span));
}

void VolumeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect track = rect().adjusted(0, 2, -1, -height() / 3);
  painter.fillRect(track, palette().base());
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(track);
  if (levelShown_) {
    int level = int(long(twips_) * (track.width()) / kSliderTwips);
    painter.fillRect(QRect(track.left() + 1, track.top() + 1, level, track.height() - 1), palette().highlight());
  }
  painter.setPen(palette().color(QPalette::WindowText));
  for (int tick = 0; tick <= 10; ++tick) {
    int x = tick * (width() - 1) / 10;
    painter.drawLine(x, track.bottom() + 2, x, height() - 1);
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void VolumeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  SetFromPixel(int(event->position().x()));
}

void VolumeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Moving above the slider, or well below its top, ends the drag.
  int y = int(event->position().y());
  int limit = std::max(forms::TwipsToPixelsY(*this, 250), height());
  if (y < 0 || y > limit) {
    dragging_ = false;
    return;
  }
  SetFromPixel(int(event->position().x()));
}

void VolumeSlider::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void VolumeSlider::keyPressEvent(QKeyEvent* event) {
  QString typed = event->text();
  if (typed.size() == 1) {
    if (auto twips = LevelAfterKey(twips_, typed[0].toLatin1(), TwipsPerPixel())) {
      SetTwips(*twips);
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

}  // namespace saver::setup
