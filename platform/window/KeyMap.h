/*
 * Translates a virtual-key code by range for letters, digits and function keys, and by table for
 * the rest; 0 means no match, so callers must check for it.
 */
#pragma once
// Virtual-key codes to Qt keys, for accelerators and test input (layer internals).
#include <Qt>

#include "platform/base/Messages.h"

inline int QtKeyFromVirtualKey(UINT vk) {
  // Both systems number these keys by their ASCII capitals and digits: 'A' is 0x41 in each.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return int(vk);
  // Both runs are consecutive: VK_F5 is VK_F1 + 4 and gives Qt::Key_F5.
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + int(vk - VK_F1);
  switch (vk) {
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_SPACE:
      return Qt::Key_Space;
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_END:
      return Qt::Key_End;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_UP:
      return Qt::Key_Up;
    case VK_DOWN:
      return Qt::Key_Down;
    default:
      return 0;
  }
}
