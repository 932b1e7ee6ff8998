/*
 * Gathers the child widgets and menu actions that the setup window's sources share, behind a
 * pointer that the window's header only declares. The constructor creates the struct empty,
 * BuildLayout() fills in the widgets and BuildMenus() the actions; handlers and enabling code use
 * them afterwards. Changing a control here therefore leaves users of the window's header
 * untouched.
 */
#pragma once
// The controls of the setup window that only its own sources reach.
#include "setup_window.h"

#include <forms/widgets/check_box.h>
#include <forms/widgets/help_line.h>
#include <forms/widgets/step_bar.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace saver::setup {

// The pointers own nothing: widgets and actions belong to their Qt parents and go with the window.
// Each is null until its build step has run, and later code uses it without a check.
struct SetupWindow::Controls {
  QPushButton* add = nullptr;
  QPushButton* copy = nullptr;
  QPushButton* paste = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* clear = nullptr;
  forms::CheckBox* useTransitions = nullptr;
  forms::CheckBox* useOverlay = nullptr;
  forms::CheckBox* clearDesk = nullptr;
  forms::CheckBox* playWaves = nullptr;
  forms::CheckBox* playMidi = nullptr;
  forms::CheckBox* password = nullptr;
  QPushButton* midiFile = nullptr;
  QPushButton* setPassword = nullptr;
  QToolButton* open = nullptr;
  QToolButton* save = nullptr;
  QToolButton* help = nullptr;
  QLineEdit* description = nullptr;
  QPushButton* preview = nullptr;
  QPushButton* about = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  // Entries whose enabling or caption changes.
  QAction* pictureView = nullptr;
  QAction* pictureEdit = nullptr;
  QAction* pictureOpenInEditor = nullptr;
  QAction* pictureChange = nullptr;
  QAction* pictureMove = nullptr;
  QAction* pictureCopy = nullptr;
  QAction* picturePaste = nullptr;
  QAction* pictureClear = nullptr;
  QAction* soundListen = nullptr;
  QAction* soundEdit = nullptr;
  QAction* soundOpenInEditor = nullptr;
  QAction* soundChange = nullptr;
  QAction* soundMove = nullptr;
  QAction* soundCopy = nullptr;
  QAction* soundPaste = nullptr;
  QAction* soundClear = nullptr;
};

}  // namespace saver::setup
