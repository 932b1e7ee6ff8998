#pragma once
// OverlayTextDialog: the flying text of every slide (message, font, colour, size, motion mode,
// angle, delay, drop shadows) edited on a working copy of all rows, written back only on Ok.
// Colours are stored as the old colour number (red + 256 x green + 65536 x blue, decimal text),
// fonts by their family name.
#include <QColor>
#include <QFont>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog_form.h"

namespace saver {
struct ProgramState;
struct Show;
}  // namespace saver

namespace saver::setup {

// Working columns 9..17: fields 9..16 and the overlay time (field 21).
using OverlayRow = std::array<std::string, 9>;
enum OverlayColumn { kText, kFont, kColor, kSize, kMode, kAngle, kDelay, kShadow, kTime };

struct OverlayRowView {
  int mode = 0;
  std::string angle;
  int delay = 1;
  bool shadow = false;
  bool previousEnabled = false;
  bool nextEnabled = false;  // also "Duplicate to End"
};

inline constexpr int kOverlayDelayMax = 32766;
inline constexpr std::size_t kMessageLimit = 128;  // a message has fewer characters

std::vector<OverlayRow> CopyOverlays(const Show& show);
void FillOverlayDefaults(std::vector<OverlayRow>& work);
void CommitOverlays(const std::vector<OverlayRow>& work, Show& show);
OverlayRowView ShowOverlayRow(const std::vector<OverlayRow>& work, int row, int slideCount);
// Stores a message of fewer than 128 characters and returns nothing; a longer one is not stored
// and its first 127 characters are returned.
std::optional<std::string> StoreOverlayMessage(OverlayRow& row, const std::string& message);
// Stores an angle that is a number in 0..360; false for anything else.
bool StoreOverlayAngle(OverlayRow& row, const std::string& angle);
void DuplicateOverlaysToEnd(std::vector<OverlayRow>& work, int row, int slideCount);

std::string ColorNumber(const QColor& color);
QColor ColorFromNumber(const std::string& number);

// The pickers; tests replace them. Each returns nothing when cancelled.
using ColorPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
using FontPicker = std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)>;
ColorPicker SetColorPicker(ColorPicker picker);
FontPicker SetFontPicker(FontPicker picker);

class OverlayTextDialog : public DialogForm {
public:
  OverlayTextDialog(QWidget* parent, ProgramState& program, int& currentRow);
  const std::vector<OverlayRow>& Work() const { return work_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  OverlayRow& Row() { return work_[static_cast<std::size_t>(row_)]; }
  void ShowRow();
  void ShowMessageStyle();
  bool StoreMessage();
  bool StoreAngle();
  void Step(int by);
  void Duplicate();
  void PickColor();
  void PickFont();
  void Preview();
  void Commit();

  ProgramState& program_;
  int& row_;
  std::vector<OverlayRow> work_;
  bool showing_ = false;
  bool whiteBackground_ = true;
  QLineEdit* message_;
  QComboBox* modes_;
  QLineEdit* angle_;
  QScrollBar* delay_;
  QLabel* delayValue_;
  QCheckBox* shadow_;
  QLabel* pictureName_;
  SlideSteps steps_;
};

}  // namespace saver::setup
