#pragma once
// Qt keys as the virtual-key codes of platform/user (letters and digits are their upper-case
// character codes). 0 for a key without a code.
class QKeyEvent;

namespace forms {

int VirtualKeyFromQt(int qtKey);
int VirtualKey(const QKeyEvent& event);

}  // namespace forms
