/*
 * Edits the overlay settings of every slide on a copy held as rows of nine strings. The dialog
 * copies the show into work_, fills the blanks and lets ShowRow load the current row into the
 * controls. Mode, delay and shadow write back to that row as soon as they change, while message
 * and angle wait until their box loses the focus or until Step, Preview or Commit asks for them.
 * The show changes only in Commit, so Cancel drops the edits. The row itself is a reference to the
 * caller's variable, so stepping moves the caller's current slide even when the dialog is
 * cancelled.
 */
#include "overlay_text_dialog.h"

#include <app/paths.h>
#include <app/state.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <show/show.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "preview_window.h"

namespace saver::setup {
namespace {

// Order must match enum OverlayColumn, because rows are copied by index in both directions: kAngle
// is 5, and entry 5 is field::OverlayAngle.
constexpr std::size_t kFieldOf[9] = {field::OverlayText,     field::OverlayFont,  field::OverlayColor,
                                     field::OverlayFontSize, field::OverlayMode,  field::OverlayAngle,
                                     field::OverlayDelay,    field::OverlayShadow, field::OverlayTime};
// Same order as kFieldOf. Message and time have an empty default, so a blank there stays blank.
const OverlayRow kDefaults = {"", "Arial", "0", "12", "0", "0", "1", "False", ""};
// Modes 0 to 38 are accepted from a row; the number has to go along with the names that fill the
// mode list.
constexpr int kModes = 39;

// A static inside the function exists from the first call on, and the returned reference lets
// SetColorPicker swap it. Qt reports a cancelled colour choice as an invalid colour.
ColorPicker& ColorPickerSlot() {
  static ColorPicker picker = [](QWidget* parent, const QColor& initial) -> std::optional<QColor> {
    QColor chosen = QColorDialog::getColor(initial, parent, Q(text::kColor));
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  return picker;
}

// Works like ColorPickerSlot, but a cancelled font dialog still returns a font, so only the ok
// flag tells the two cases apart.
FontPicker& FontPickerSlot() {
  static FontPicker picker = [](QWidget* parent, const QFont& initial) -> std::optional<QFont> {
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parent, Q(text::kFont));
    if (!ok) return std::nullopt;
    return chosen;
  };
  return picker;
}

// Counts UTF-16 units, not bytes, the same unit that left() cuts by: an accented letter of two
// UTF-8 bytes counts as one, an emoji outside the basic plane as two.
std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(QString::fromStdString(utf8).size());
}

// Opening a message box or switching windows also sends FocusOut. Leaving those out keeps the box
// of StoreMessage or StoreAngle from starting the same check again. The cast holds only after the
// type test.
bool LosesFocusForGood(QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// Keeps the slide order, so work[r] belongs to slides[r]; CommitOverlays relies on that.
std::vector<OverlayRow> CopyOverlays(const Show& show) {
  std::vector<OverlayRow> work;
  for (const Slide& slide : show.slides) {
    OverlayRow row;
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = slide[kFieldOf[i]];
    work.push_back(row);
  }
  return work;
}

// Only empty cells are filled. A cell with unusable content keeps it, and ShowOverlayRow picks a
// substitute for display.
void FillOverlayDefaults(std::vector<OverlayRow>& work) {
  for (OverlayRow& row : work)
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i].empty()) row[i] = kDefaults[i];
}

// Stops at the shorter of the two lists. The filled defaults go along, so a slide that had no font
// holds "Arial" after Ok.
void CommitOverlays(const std::vector<OverlayRow>& work, Show& show) {
  for (std::size_t r = 0; r < work.size() && r < show.slides.size(); ++r)
    for (std::size_t i = 0; i < work[r].size(); ++i) show.slides[r][kFieldOf[i]] = work[r][i];
}

// Needs a valid row, as the index is not checked. The substitutes live only in the view and the
// stored texts stay as they are. With three slides, row 0 enables only next, row 1 both and row 2
// only previous.
OverlayRowView ShowOverlayRow(const std::vector<OverlayRow>& work, int row, int slideCount) {
  const OverlayRow& r = work[static_cast<std::size_t>(row)];
  OverlayRowView view;
  // A mode outside the list (a hand-edited file) shows as the first mode until one is chosen.
  int mode = forms::RoundToLong(forms::Val(r[kMode]));
  view.mode = mode >= 0 && mode < kModes ? mode : 0;
  double angle = forms::Val(r[kAngle]);
  // The text itself is shown when it is numeric and within 0 to 360, both ends included; "370"
  // shows as "0".
  view.angle = forms::IsNumeric(r[kAngle]) && angle >= 0 && angle <= 360 ? r[kAngle] : "0";
  int delay = forms::RoundToLong(forms::Val(r[kDelay]));
  view.delay = delay >= 1 && delay <= kOverlayDelayMax ? delay : 1;
  view.shadow = r[kShadow] == "True";
  view.previousEnabled = row > 0;
  view.nextEnabled = row < slideCount - 1;
  return view;
}

// The caller has to put the cut text back in its box: the cut has 127 units, so the next attempt
// passes the test and is stored.
std::optional<std::string> StoreOverlayMessage(OverlayRow& row, const std::string& message) {
  if (Characters(message) < kMessageLimit) {
    row[kText] = message;
    return std::nullopt;
  }
  return QString::fromStdString(message).left(int(kMessageLimit) - 1).toStdString();
}

// A refused angle leaves the row untouched. An accepted one is stored as NumberText writes it, not
// as it was typed.
bool StoreOverlayAngle(OverlayRow& row, const std::string& angle) {
  if (!forms::IsNumeric(angle)) return false;
  double value = forms::Val(angle);
  if (value < 0 || value > 360) return false;
  row[kAngle] = forms::NumberText(value);
  return true;
}

// Each row is copied from the one before it, so the loop has to run forwards. From row 1 of four
// slides, 1 goes to 2, then 2 to 3. Starting at kFont leaves each slide its own message; on the
// last row nothing happens.
void DuplicateOverlaysToEnd(std::vector<OverlayRow>& work, int row, int slideCount) {
  for (int r = row; r < slideCount - 1; ++r)
    for (std::size_t i = kFont; i <= kTime; ++i)
      work[static_cast<std::size_t>(r + 1)][i] = work[static_cast<std::size_t>(r)][i];
}

// Red is the lowest byte: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
std::string ColorNumber(const QColor& color) {
  return std::to_string(color.red() + 256L * color.green() + 65536L * color.blue());
}

// Undoes ColorNumber: 33023 is 0x80FF, so red is 0xFF, green 0x80 and blue 0. Going through an
// unsigned value makes the shifts well defined for negative numbers, and bits above the lowest 24
// are ignored.
QColor ColorFromNumber(const std::string& number) {
  const auto value = static_cast<uint32_t>(forms::RoundToLong(forms::Val(number)));
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Both setters return the picker that was installed before, so a caller can put it back
// afterwards.
ColorPicker SetColorPicker(ColorPicker picker) { return std::exchange(ColorPickerSlot(), std::move(picker)); }
FontPicker SetFontPicker(FontPicker picker) { return std::exchange(FontPickerSlot(), std::move(picker)); }

// The show needs at least one slide, because ShowRow reads the slide at row_.
OverlayTextDialog::OverlayTextDialog(QWidget* parent, ProgramState& program, int& currentRow)
    : DialogForm(parent, text::kOverlayCaption), program_(program), row_(currentRow) {
  work_ = CopyOverlays(program.show);
  FillOverlayDefaults(work_);
  // Writes through the reference into the caller's row. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  row_ = std::clamp(row_, 0, std::max(0, program.show.SlideCount() - 1));

  pictureName_ = Label({}, "Picture name");
  Body().addWidget(pictureName_);
  Body().addWidget(Label(text::kMessageLabel));
  message_ = TextBox("Message", text::kMessageHelp);
  message_->setMinimumWidth(420);
  // The box takes more than a message may hold; StoreMessage cuts the surplus and tells the user.
  message_->setMaxLength(250);
  message_->installEventFilter(this);
  Body().addWidget(message_);

  auto* grid = new QGridLayout;
  modes_ = DropDown("Position", text::kModeListHelp);
  for (const std::string& name : text::OverlayModeNames()) modes_->addItem(Q(name));
  angle_ = TextBox("Text Angle", text::kAngleHelp);
  angle_->installEventFilter(this);
  delay_ = Bar("Delay", 0, kOverlayDelayMax, 1, 10, text::kOverlayDelayHelp);
  delayValue_ = Label({}, "Delay value");
  // Room for five digits, as the largest delay is 32766, so the grid does not shift while the bar
  // moves.
  delayValue_->setMinimumWidth(delayValue_->fontMetrics().horizontalAdvance("00000") + 8);
  grid->addWidget(Label(text::kPositionLabel), 0, 0);
  grid->addWidget(modes_, 0, 1, 1, 2);
  grid->addWidget(Label(text::kAngleLabel), 1, 0);
  grid->addWidget(angle_, 1, 1, 1, 2);
  grid->addWidget(Label(text::kOverlayDelayLabel), 2, 0);
  grid->addWidget(delay_, 2, 1);
  grid->addWidget(delayValue_, 2, 2);
  Body().addLayout(grid);

  shadow_ = CheckBox(text::kDropShadows, text::kDropShadowsHelp);
  auto* styles = new QHBoxLayout;
  styles->addWidget(shadow_);
  styles->addWidget(Button(text::kColor, text::kColorHelp, [this] { PickColor(); }));
  styles->addWidget(Button(text::kFont, text::kFontHelp, [this] { PickFont(); }));
  Body().addLayout(styles);

  steps_ = AddSlideSteps(text::OverlayNavigationHelp, text::kOverlayDuplicateHelp, [this](int by) { Step(by); },
                         [this] { Duplicate(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button(text::kPreview, text::kOverlayPreviewHelp, [this] { Preview(); }));
  buttons->addWidget(Button(text::kOk, text::kSaveChanges, [this] { Commit(); }));
  buttons->addWidget(Button(text::kCancel, text::kDontSaveChanges, [this] { reject(); }));
  Body().addLayout(buttons);

  // Connected after the list is filled, since adding the first item already changes the index. The
  // signal also comes when ShowRow sets the index, which showing_ keeps out of the row.
  connect(modes_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!showing_ && index >= 0) Row()[kMode] = std::to_string(index);
  });
  // The number beside the bar follows every change; only the storing is held back while a row is
  // loaded.
  connect(delay_, &QScrollBar::valueChanged, this, [this](int value) {
    delayValue_->setNum(value);
    if (!showing_) Row()[kDelay] = std::to_string(value);
  });
  connect(shadow_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) Row()[kShadow] = on ? "True" : "False";
  });
  ShowRow();
  Centre();
}

// With showing_ set, loading the controls cannot write to the row. Otherwise a stored mode of
// "77", shown as mode 0, could be overwritten just by looking at the slide.
void OverlayTextDialog::ShowRow() {
  const Slide& slide = program_.show.slides[static_cast<std::size_t>(row_)];
  OverlayRowView view = ShowOverlayRow(work_, row_, program_.show.SlideCount());
  showing_ = true;
  message_->setText(Q(Row()[kText]));
  message_->selectAll();
  ShowMessageStyle();
  pictureName_->setText(Q(slide[field::ImageFile].empty() ? std::string() : BuildPath(slide[field::ImagePath], slide[field::ImageFile])));
  modes_->setCurrentIndex(view.mode);
  angle_->setText(Q(view.angle));
  delay_->setValue(view.delay);
  // Set here as well, because a bar that already has this value sends no valueChanged.
  delayValue_->setNum(view.delay);
  shadow_->setChecked(view.shadow);
  steps_.Enable(view.previousEnabled, view.nextEnabled);
  showing_ = false;
}

// A size outside the range only leaves the box at its default size; the stored size is kept.
void OverlayTextDialog::ShowMessageStyle() {
  QFont font(Q(Row()[kFont]));
  double points = forms::Val(Row()[kSize]);
  if (points > 0 && points < 200) font.setPointSizeF(points);
  message_->setFont(font);
  QPalette palette = message_->palette();
  palette.setColor(QPalette::Text, ColorFromNumber(Row()[kColor]));
  palette.setColor(QPalette::Base, whiteBackground_ ? Qt::white : Qt::black);
  message_->setPalette(palette);
}

// False stops Step, Preview and Commit after a message was cut, so the user sees the shortened
// text before it is stored by the next attempt.
bool OverlayTextDialog::StoreMessage() {
  if (auto cut = StoreOverlayMessage(Row(), S(message_->text()))) {
    message_->setText(Q(*cut));
    forms::MsgBox(text::kTextTooLong, forms::MB_OK | forms::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// A refusal puts the row's angle back in the box. The focus returns through a zero timer, after
// the current focus change is finished; the box is the timer's context, so nothing runs once it is
// destroyed.
bool OverlayTextDialog::StoreAngle() {
  if (StoreOverlayAngle(Row(), S(angle_->text()))) return true;
  forms::MsgBox(text::kAngleRange, forms::MB_OK | forms::MB_ICONEXCLAMATION);
  angle_->setText(Q(ShowOverlayRow(work_, row_, program_.show.SlideCount()).angle));
  QTimer::singleShot(0, angle_, [box = angle_] { box->setFocus(Qt::OtherFocusReason); });
  return false;
}

bool OverlayTextDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_) {
    // Double-clicking switches the box between white and black, so that a light text colour can be
    // read. Consuming the event keeps the box from selecting a word.
    if (event->type() == QEvent::MouseButtonDblClick) {
      whiteBackground_ = !whiteBackground_;
      ShowMessageStyle();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (LosesFocusForGood(event)) StoreMessage();
  } else if (watched == angle_) {
    // Delayed because the mouse press that brings the focus would set the cursor afterwards and
    // undo the selection.
    if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, angle_, [box = angle_] { box->selectAll(); });
    if (LosesFocusForGood(event)) StoreAngle();
  }
  return DialogForm::eventFilter(watched, event);
}

// QDialog would press its default button on Enter; Escape and the other keys go on to the base
// class.
void OverlayTextDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  DialogForm::keyPressEvent(event);
}

// Both stores write to Row(), so they must come before row_ changes. If the message is refused,
// the angle is not checked, and only one message box appears.
void OverlayTextDialog::Step(int by) {
  // What is typed in the boxes belongs to the slide being left.
  if (!StoreMessage() || !StoreAngle()) return;
  int row = row_ + by;
  if (row < 0 || row > program_.show.SlideCount() - 1) return;
  row_ = row;
  FillOverlayDefaults(work_);
  ShowRow();
}

// Changes only the rows after the current one in the working copy, so the controls need no reload
// and Cancel still undoes it.
void OverlayTextDialog::Duplicate() {
  if (forms::MsgBox(text::Question(text::kCopySettingsToEnd), forms::MB_YESNO | forms::MB_ICONQUESTION,
                    text::kDuplicateOverlayTitle) != forms::IDYES)
    return;
  DuplicateOverlaysToEnd(work_, row_, program_.show.SlideCount());
}

void OverlayTextDialog::PickColor() {
  if (auto chosen = ColorPickerSlot()(this, ColorFromNumber(Row()[kColor]))) Row()[kColor] = ColorNumber(*chosen);
  ShowMessageStyle();
}

// Only family and size are taken from the chosen font. One sized in pixels reports a point size of
// -1, and the row then keeps its old size.
void OverlayTextDialog::PickFont() {
  QFont initial(Q(Row()[kFont]));
  double points = forms::Val(Row()[kSize]);
  if (points > 0) initial.setPointSizeF(points);
  if (auto chosen = FontPickerSlot()(this, initial)) {
    Row()[kFont] = S(chosen->family());
    if (chosen->pointSizeF() > 0) Row()[kSize] = forms::NumberText(chosen->pointSizeF());
  }
  ShowMessageStyle();
}

// What is typed is stored first so that the preview shows it. The seconds it returns go to the
// working row and reach the show only with Ok.
void OverlayTextDialog::Preview() {
  const Slide& slide = program_.show.slides[static_cast<std::size_t>(row_)];
  if (slide[field::ImageFile].empty()) {
    forms::MsgBox(text::kNoImageToDisplay);
    return;
  }
  if (!StoreMessage() || !StoreAngle()) return;
  if (auto seconds = ShowOverlayPreview(this, program_, SlidePicture(program_, slide), Row()))
    Row()[kTime] = forms::NumberText(*seconds);
}

void OverlayTextDialog::Commit() {
  if (!StoreMessage() || !StoreAngle()) return;
  CommitOverlays(work_, program_.show);
  accept();
}

}  // namespace saver::setup
