#pragma once
// Qt keys as the virtual-key codes of platform/user (letters and digits are their upper-case
// character codes). 0 for a key without a code.
class QKeyEvent;

namespace forms {

int VirtualKeyFromQt(int qtKey);
// A key of the numeric keypad (Qt reports its digits and signs with the keypad modifier) has a
// code of its own.
int VirtualKeyFromQt(int qtKey, bool onKeypad);
int VirtualKey(const QKeyEvent& event);

}  // namespace forms
