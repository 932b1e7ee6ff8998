#pragma once
// Showing a window modally: the call returns when the window has been hidden, closed or
// destroyed; events of every window run meanwhile.
class QWidget;

namespace forms {

void ShowModal(QWidget& window);

}  // namespace forms
