/*
 * Lets the user edit the transition settings of the slides, one row at a time, on a working copy.
 * The constructor fills work_ from the show, ShowRow puts the current row into the controls, and
 * the controls' signals write changes straight back into work_. Only Commit copies work_ into the
 * show, so Cancel discards edits, duplications and measured times together. The functions ahead of
 * the class do the copying, checking and repairing without any widgets.
 */
#include "transition_dialog.h"

#include <app/state.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <show/show.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace saver::setup {
namespace {

constexpr std::size_t kFirstField = field::EffectNumber;  // fields 4..8
// Valid numbers are 0 to 53, which is 0 plus the 53 numbered entries in the menu groups.
constexpr int kEffects = 54;
constexpr int kDelayMax = 32767;
constexpr int kGrainMax = 30;

// These serve both as indexes into a row's five texts and as offsets from kFirstField, so their
// order must follow the slide's fields: Grain is 2 and therefore field 6.
enum Column { Effect, Delay, Grain, ClearFirst, ImageArea };

// The numeric value of a stored number when it is a whole number in lo..hi.
bool WholeIn(const std::string& text, int lo, int hi, int& value) {
  // Text that is not numeric is refused before Val reads it. For 0 to 53, "12" is accepted while
  // "12.5" and "54" are refused, and on refusal value is left untouched.
  if (!forms::IsNumeric(text)) return false;
  double v = forms::Val(text);
  if (v != std::floor(v) || v < lo || v > hi) return false;
  value = static_cast<int>(v);
  return true;
}

// Delay and grain are read by their numeric value and rounded, as the bars take them.
bool NumberIn(const std::string& text, int lo, int hi, int& value) {
  // The range is tested before rounding, so for 1 to 30 a text of "30.4" is refused although it
  // would round to 30, while "2.7" is accepted as 3.
  double v = forms::Val(text);
  if (v < lo || v > hi) return false;
  value = forms::RoundToLong(v);
  return value >= lo && value <= hi;
}

}  // namespace

// Makes one entry per slide in both lists, so a row number means the same slide in fx, effectTime
// and show.slides.
TransitionWork CopyTransitions(const Show& show) {
  TransitionWork work;
  for (const Slide& slide : show.slides) {
    std::array<std::string, 5> fx;
    for (std::size_t i = 0; i < fx.size(); ++i) fx[i] = slide[kFirstField + i];
    work.fx.push_back(fx);
    work.effectTime.push_back(slide[field::EffectTime]);
  }
  return work;
}

// Writes back each row that exists on both sides, whether it was edited or not. It relies on fx
// and effectTime having equal length, as CopyTransitions leaves them.
void CommitTransitions(const TransitionWork& work, Show& show) {
  for (std::size_t row = 0; row < show.slides.size() && row < work.fx.size(); ++row) {
    for (std::size_t i = 0; i < 5; ++i) show.slides[row][kFirstField + i] = work.fx[row][i];
    show.slides[row][field::EffectTime] = work.effectTime[row];
  }
}

// Prepares a row for display and also repairs it: an unusable effect, delay or grain is replaced
// in the working copy. An effect of "54" becomes "0", and OK then saves that even if the user
// changed nothing, while rows never shown keep their stored text. The row must be a valid index,
// as it is not checked here.
TransitionRowView ShowTransitionRow(TransitionWork& work, const Show& show, int row) {
  TransitionRowView view;
  auto& fx = work.fx[static_cast<std::size_t>(row)];
  if (!WholeIn(fx[Effect], 0, kEffects - 1, view.effect)) {
    view.effect = 0;
    fx[Effect] = "0";
  }
  if (!NumberIn(fx[Delay], 1, kDelayMax, view.delay)) {
    // What the bar shows and what is stored come from separate constants, so the two need not
    // agree.
    view.delay = kDelayShownWhenInvalid;
    fx[Delay] = kDelayStoredWhenInvalid;
  }
  if (!NumberIn(fx[Grain], 1, kGrainMax, view.grain)) {
    view.grain = kGrainWhenInvalid;
    fx[Grain] = std::to_string(kGrainWhenInvalid);
  }
  // Only the exact text "True" counts as on; anything else, including "true" or an empty field,
  // shows as off and is not rewritten.
  view.clearFirst = fx[ClearFirst] == "True";
  view.imageAreaOnly = fx[ImageArea] == "True";
  // The first slide has no predecessor, so its text begins with the joining words.
  if (row > 0) view.pictureNames = show.slides[static_cast<std::size_t>(row - 1)][field::ImageFile];
  view.pictureNames += text::kPictureNamesJoin + show.slides[static_cast<std::size_t>(row)][field::ImageFile];
  view.previousEnabled = row > 0;
  view.nextEnabled = row < show.SlideCount() - 1;
  return view;
}

// Each row is copied onto the next in rising order, so the chosen settings ripple down: with 5
// slides and row 2, row 3 is filled from 2 and then 4 from 3. Effect times are not copied, and on
// the last row nothing happens.
void DuplicateTransitionsToEnd(TransitionWork& work, int row, int slideCount) {
  for (int r = row; r < slideCount - 1; ++r) work.fx[static_cast<std::size_t>(r + 1)] = work.fx[static_cast<std::size_t>(r)];
}

TransitionDialog::TransitionDialog(QWidget* parent, ProgramState& program, int& currentRow)
    : DialogForm(parent, text::kTransitionCaption), program_(program), row_(currentRow) {
  work_ = CopyTransitions(program.show);
  // A row beyond the end is pulled back to the last slide: with 5 slides, 7 becomes 4.
  row_ = std::clamp(row_, 0, std::max(0, program.show.SlideCount() - 1));

  effects_ = DropDown("Transition effect", text::kEffectListHelp);
  // Items are added in number order, so an item's index is its effect number and the handler below
  // can store the index directly.
  for (int i = 0; i < kEffects; ++i) effects_->addItem(Q(EffectName(i)));
  Body().addWidget(effects_);

  auto* bars = new QGridLayout;
  QLabel* delayLabel = Label(text::kDelayLabel);
  QLabel* grainLabel = Label(text::kGrainLabel);
  delay_ = Bar("Delay", 0, kDelayMax, 20, 200, text::kDelayBarHelp);
  grain_ = Bar("Grain", 1, kGrainMax, 1, 2, text::kGrainBarHelp);
  SetHelp(delayLabel, text::kDelayBarHelp);
  SetHelp(grainLabel, text::kGrainBarHelp);
  delayValue_ = Label({}, "Delay value");
  grainValue_ = Label({}, "Grain value");
  // Room for five digits, the length of the largest delay, keeps the layout steady as the numbers
  // change.
  for (QLabel* value : {delayValue_, grainValue_}) value->setMinimumWidth(value->fontMetrics().horizontalAdvance("00000") + 8);
  bars->addWidget(delayLabel, 0, 0);
  bars->addWidget(delay_, 0, 1);
  bars->addWidget(delayValue_, 0, 2);
  bars->addWidget(grainLabel, 1, 0);
  bars->addWidget(grain_, 1, 1);
  bars->addWidget(grainValue_, 1, 2);
  Body().addLayout(bars);

  imageArea_ = CheckBox(text::kImageAreaOnly, text::kImageAreaOnlyHelp);
  clearFirst_ = CheckBox(text::kClearFirst, text::kClearFirstHelp);
  auto* checks = new QHBoxLayout;
  checks->addWidget(imageArea_);
  checks->addWidget(clearFirst_);
  Body().addLayout(checks);

  auto* frame = new QGroupBox(Q(text::kTransitionFrame), this);
  auto* frameLayout = new QVBoxLayout(frame);
  names_ = Label({}, "Picture names");
  names_->setMinimumWidth(320);
  SetHelp(names_, text::kPictureNamesHelp);
  frameLayout->addWidget(names_);
  Body().addWidget(frame);

  steps_ = AddSlideSteps(text::NavigationHelp, text::kTransitionDuplicateHelp, [this](int by) { Step(by); },
                         [this] { Duplicate(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button(text::kPreview, text::kTransitionPreviewHelp, [this] { Preview(); }));
  buttons->addWidget(Button(text::kOK, std::string(text::kSaveChanges) + text::kReturnToSetup, [this] { Commit(); }));
  buttons->addWidget(Button(text::kCancel, std::string(text::kDontSaveChanges) + text::kReturnToSetup, [this] { reject(); }));
  Body().addLayout(buttons);

  // The handlers are connected after the controls are filled, so building the list does not write
  // into the working copy.
  connect(effects_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!showing_ && index >= 0) Row()[Effect] = std::to_string(index);
  });
  connect(delay_, &QScrollBar::valueChanged, this, [this](int value) {
    // The number beside the bar follows each change, but the stored text changes only when the
    // user moved the bar.
    delayValue_->setNum(value);
    if (!showing_) Row()[Delay] = std::to_string(value);
  });
  connect(grain_, &QScrollBar::valueChanged, this, [this](int value) {
    grainValue_->setNum(value);
    if (!showing_) Row()[Grain] = std::to_string(value);
  });
  connect(clearFirst_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) Row()[ClearFirst] = on ? "True" : "False";
  });
  connect(imageArea_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) Row()[ImageArea] = on ? "True" : "False";
  });
  ShowRow();
  Centre();
}

void TransitionDialog::ShowRow() {
  TransitionRowView view = ShowTransitionRow(work_, program_.show, row_);
  // Setting a control fires its change signal. This flag keeps the handlers from writing the shown
  // value back, which would turn a stored "2.7" into "3" or overwrite the text stored for an
  // invalid delay.
  showing_ = true;
  effects_->setCurrentIndex(view.effect);
  delay_->setValue(view.delay);
  // Set directly because the bar sends no signal when its value stays the same, and the label
  // would then not be filled.
  delayValue_->setNum(view.delay);
  grain_->setValue(view.grain);
  grainValue_->setNum(view.grain);
  clearFirst_->setChecked(view.clearFirst);
  imageArea_->setChecked(view.imageAreaOnly);
  names_->setText(Q(view.pictureNames));
  steps_.Enable(view.previousEnabled, view.nextEnabled);
  showing_ = false;
}

// Edits are already in work_, so moving to another row needs no saving. A step past either end is
// ignored.
void TransitionDialog::Step(int by) {
  int row = row_ + by;
  if (row < 0 || row > program_.show.SlideCount() - 1) return;
  row_ = row;
  ShowRow();
}

void TransitionDialog::Duplicate() {
  if (forms::MsgBox(text::Question(text::kCopySettingsToEnd), forms::MB_YESNO | forms::MB_ICONQUESTION,
                    text::kDuplicateFxTitle) != forms::IDYES)
    return;
  // The current row is only the source, so the controls need no refresh.
  DuplicateTransitionsToEnd(work_, row_, program_.show.SlideCount());
}

TransitionChoice TransitionDialog::Choice() const {
  // The values are matched by position and the last two are both bool, so swapping them would
  // compile unnoticed.
  return {effects_->currentIndex(), delay_->value(), grain_->value(), clearFirst_->isChecked(), imageArea_->isChecked()};
}

// Plays the transition with the settings now in the controls, so they can be tried before OK.
void TransitionDialog::Preview() {
  const Slide& slide = program_.show.slides[static_cast<std::size_t>(row_)];
  if (slide[field::ImageFile].empty()) {
    forms::MsgBox(text::kNoImageToDisplay);
    return;
  }
  // Stays empty for the first slide and when the slide before has no picture.
  std::optional<PreviewImage> previous;
  if (row_ > 0) {
    const Slide& before = program_.show.slides[static_cast<std::size_t>(row_ - 1)];
    if (!before[field::ImageFile].empty()) previous = SlidePicture(program_, before);
  }
  std::optional<double> seconds = ShowTransitionPreview(this, program_, previous, SlidePicture(program_, slide), Choice());
  // The time is kept only when the preview returns one; otherwise the earlier value stands. It
  // reaches the show only through Commit.
  if (seconds) work_.effectTime[static_cast<std::size_t>(row_)] = forms::NumberText(*seconds);
}

void TransitionDialog::Commit() {
  CommitTransitions(work_, program_.show);
  accept();
}

void TransitionDialog::keyPressEvent(QKeyEvent* event) {
  // Enter does not end the dialog; Escape cancels it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  DialogForm::keyPressEvent(event);
}

}  // namespace saver::setup
