#pragma once
// The program's help: a page of ours about every window and control, in a window of the program.
#include <QString>

class QWidget;

namespace saver::setup {

QString HelpPage();  // the page, as HTML
void ShowHelpWindow(QWidget* parent);

}  // namespace saver::setup
