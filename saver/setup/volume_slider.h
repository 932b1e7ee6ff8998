#pragma once
// A volume slider: a track with tick marks and a level bar, and a "Vol" label beside it that
// shows the volume in percent. Positions are measured in twips across the track (0..2075)
// whatever its width in pixels. A click or a drag sets the volume; with the focus, "+" and
// "-" move the level by one pixel and a digit n goes to n x 200 twips. onChange runs with the
// new volume (0..65500) after every change the user makes.
#include <QLabel>
#include <QWidget>

#include <functional>

namespace saver::setup {

class VolumeSlider : public QWidget {
public:
  explicit VolumeSlider(const QString& name, QWidget* parent = nullptr);

  QLabel* label() const { return label_; }
  int Volume() const { return volume_; }
  int LevelTwips() const { return twips_; }
  // Places the level at a volume without calling onChange.
  void SetVolumeQuietly(int volume);
  // Without a device the level is hidden (the slider still takes input).
  void SetLevelShown(bool shown);
  bool LevelShown() const { return levelShown_; }

  // Sets the volume for a pointer at `x` pixels inside the track.
  void SetFromPixel(int x);

  std::function<void(int volume)> onChange;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void SetTwips(int twips);
  int TrackWidth() const;
  int TwipsPerPixel() const;
  QLabel* label_;
  int volume_ = 0;
  int twips_ = 0;
  bool levelShown_ = true;
  bool dragging_ = false;
};

}  // namespace saver::setup
