#include <forms/widgets/keys.h>

#include <user/user.h>

#include <QKeyEvent>

namespace forms {

int VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return user::VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return user::VK_BACK;
    case Qt::Key_Tab: return user::VK_TAB;
    case Qt::Key_Return:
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
    default: return 0;
  }
}

int VirtualKey(const QKeyEvent& event) { return VirtualKeyFromQt(event.key()); }

}  // namespace forms
