#pragma once
// TransitionDialog: the transition of every slide (effect, delay, grain, "clear first", "image
// area only") edited on a working copy of all rows, stepped through with the navigation buttons,
// written back only on OK.
#include <array>
#include <string>
#include <vector>

#include "dialog_form.h"
#include "preview_window.h"

namespace saver {
struct ProgramState;
struct Show;
}  // namespace saver

namespace saver::setup {

// Fields 4..8 of every row 0..N, and the effect times.
struct TransitionWork {
  std::vector<std::array<std::string, 5>> fx;
  std::vector<std::string> effectTime;
};

// What the dialog shows for one row.
struct TransitionRowView {
  int effect = 0;
  int delay = 0;
  int grain = 0;
  bool clearFirst = false;
  bool imageAreaOnly = false;
  std::string pictureNames;
  bool previousEnabled = false;
  bool nextEnabled = false;  // also "Duplicate to End"
};

inline constexpr int kDelayShownWhenInvalid = 10000;
inline constexpr const char* kDelayStoredWhenInvalid = "5000";
inline constexpr int kGrainWhenInvalid = 4;

TransitionWork CopyTransitions(const Show& show);
void CommitTransitions(const TransitionWork& work, Show& show);
// The row as shown; an invalid effect, delay or grain is replaced in the working copy.
TransitionRowView ShowTransitionRow(TransitionWork& work, const Show& show, int row);
// Fields 4..8 of `row` go to every later slide (the spare row stays as it is).
void DuplicateTransitionsToEnd(TransitionWork& work, int row, int slideCount);

class TransitionDialog : public DialogForm {
public:
  TransitionDialog(QWidget* parent, ProgramState& program, int& currentRow);

  const TransitionWork& Work() const { return work_; }
  // What the preview takes from the controls.
  TransitionChoice Choice() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void ShowRow();
  void Step(int by);
  void Duplicate();
  void Preview();
  void Commit();
  std::array<std::string, 5>& Row() { return work_.fx[static_cast<std::size_t>(row_)]; }

  ProgramState& program_;
  int& row_;
  TransitionWork work_;
  bool showing_ = false;
  QComboBox* effects_;
  QScrollBar* delay_;
  QScrollBar* grain_;
  QLabel* delayValue_;
  QLabel* grainValue_;
  QCheckBox* imageArea_;
  QCheckBox* clearFirst_;
  QLabel* names_;
  SlideSteps steps_;
};

}  // namespace saver::setup
