#pragma once
// Places a window in the middle of the screen it is on (the primary screen when it has none).
class QWidget;

namespace saver {

void CenterWindow(QWidget& window);

}  // namespace saver
