/*
 * Translates Qt's key numbers into virtual-key codes. An event's key and keypad modifier are taken
 * together: a keypad key is looked up in the keypad table first, and whatever that doesn't know
 * goes on to the general mapping, which ends in the punctuation and lock keys. A result of 0 means
 * that no table has the key.
 */
#include <forms/widgets/keys.h>

#include <user/user.h>

#include <QKeyEvent>

namespace forms {
namespace {

// Virtual-key codes beyond the ones the program names, for the US layout's punctuation, the
// keypad and the lock keys, so that each key counts as a key of its own.
constexpr int kVkCapital = 0x14, kVkSnapshot = 0x2C, kVkLeftWin = 0x5B, kVkApps = 0x5D, kVkNumpad0 = 0x60,
              kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F,
              kVkF13 = 0x7C, kVkNumLock = 0x90, kVkScroll = 0x91, kVkOem1 = 0xBA, kVkOemPlus = 0xBB,
              kVkOemComma = 0xBC, kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE, kVkOem2 = 0xBF, kVkOem3 = 0xC0,
              kVkOem4 = 0xDB, kVkOem5 = 0xDC, kVkOem6 = 0xDD, kVkOem7 = 0xDE;

// Keypad 7 gives 0x60 + 7 = 0x67, where the 7 of the main row gives 0x37. Both decimal signs count
// as one key because the layout decides which of them the keypad types.
int KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return kVkNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return kVkMultiply;
    case Qt::Key_Plus: return kVkAdd;
    case Qt::Key_Minus: return kVkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return kVkDecimal;
    case Qt::Key_Slash: return kVkDivide;
    // Not a keypad sign, such as Enter or an arrow: the caller falls back to the general mapping.
    default: return 0;
  }
}

// Qt reports the character typed, so Shift changes its key number while the virtual key stays the
// same. Each pair here is the two characters of one key on the US layout: ";" and ":" both give
// 0xBA.
int PunctuationKey(int key) {
  switch (key) {
    case Qt::Key_Semicolon: case Qt::Key_Colon: return kVkOem1;
    case Qt::Key_Equal: case Qt::Key_Plus: return kVkOemPlus;
    case Qt::Key_Comma: case Qt::Key_Less: return kVkOemComma;
    case Qt::Key_Minus: case Qt::Key_Underscore: return kVkOemMinus;
    case Qt::Key_Period: case Qt::Key_Greater: return kVkOemPeriod;
    case Qt::Key_Slash: case Qt::Key_Question: return kVkOem2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return kVkOem3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return kVkOem4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return kVkOem5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return kVkOem6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return kVkOem7;
    case Qt::Key_CapsLock: return kVkCapital;
    case Qt::Key_NumLock: return kVkNumLock;
    case Qt::Key_ScrollLock: return kVkScroll;
    case Qt::Key_Print: return kVkSnapshot;
    case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: return kVkLeftWin;
    case Qt::Key_Menu: return kVkApps;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyFromQt(int key) {
  // Letters, digits and function keys are consecutive in both numberings, so the distance from the
  // first key of a range carries over: F15 is 0x7C + 2 = 0x7E.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return user::VK_F1 + (key - Qt::Key_F1);
  if (key >= Qt::Key_F13 && key <= Qt::Key_F24) return kVkF13 + (key - Qt::Key_F13);
  switch (key) {
    case Qt::Key_Backspace: return user::VK_BACK;
    case Qt::Key_Tab: return user::VK_TAB;
    case Qt::Key_Return:
    // The main Return key and the keypad's Enter share a code.
    case Qt::Key_Enter: return user::VK_RETURN;
    case Qt::Key_Shift: return user::VK_SHIFT;
    case Qt::Key_Control: return user::VK_CONTROL;
    case Qt::Key_Alt: return user::VK_MENU;
    case Qt::Key_Pause: return user::VK_PAUSE;
    case Qt::Key_Escape: return user::VK_ESCAPE;
    case Qt::Key_Space: return user::VK_SPACE;
    case Qt::Key_PageUp: return user::VK_PRIOR;
    case Qt::Key_PageDown: return user::VK_NEXT;
    case Qt::Key_End: return user::VK_END;
    case Qt::Key_Home: return user::VK_HOME;
    case Qt::Key_Left: return user::VK_LEFT;
    case Qt::Key_Up: return user::VK_UP;
    case Qt::Key_Right: return user::VK_RIGHT;
    case Qt::Key_Down: return user::VK_DOWN;
    case Qt::Key_Insert: return user::VK_INSERT;
    case Qt::Key_Delete: return user::VK_DELETE;
    default: return PunctuationKey(key);
  }
}

int VirtualKeyFromQt(int key, bool onKeypad) {
  // The keypad table must come first, as the general mapping knows the same characters: "+" would
  // give 0xBB there instead of the keypad's 0x6B.
  if (onKeypad)
    if (int keypad = KeypadKey(key)) return keypad;
  return VirtualKeyFromQt(key);
}

int VirtualKey(const QKeyEvent& event) {
  return VirtualKeyFromQt(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
}

}  // namespace forms
