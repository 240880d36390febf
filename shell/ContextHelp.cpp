/*
 * Filters window messages for context help; true means that the message was used up here. Shift+F1
 * sets helpMode, and a command that arrives with it set opens its help topic instead of running.
 */
#include "shell/ContextHelp.h"

#include "platform/frame/FrameWindow.h"
#include "platform/services/WinHelp.h"
#include "platform/window/Window.h"
#include "resources/ResourceIds.h"

namespace {
bool Down(int vk) {
  // GetKeyState sets the high bit of its signed result while the key is down, hence the test for
  // negative.
  return GetKeyState(vk) < 0;
}
}  // namespace

bool ProcessContextHelp(MSG& msg, TContextHelpState s) {
  switch (msg.message) {
    case WM_COMMAND:
      if (!s.helpMode && !Down(VK_F1)) return false;
      s.helpMode = false;
      SetCursor(LoadCursor(IDC_ARROW));
      WinHelp(s.mainWindow, s.helpFile.c_str(), HELP_CONTEXT, msg.wParam);
      return true;
    case WM_KEYDOWN:
      if (msg.wParam == VK_F1) {
        if (Down(VK_SHIFT)) {
          s.helpMode = true;
          s.helpCursor = LoadCursor(IDC_HELPCURSOR);
          SetCursor(s.helpCursor);
        } else {
          WinHelp(s.mainWindow, s.helpFile.c_str(), HELP_INDEX, 0);
        }
        return true;
      }
      if (msg.wParam == VK_ESCAPE && s.helpMode) {
        s.helpCursor = nullptr;
        s.helpMode = false;
        SetCursor(LoadCursor(IDC_ARROW));
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_INITMENU:
      if (!s.helpMode) return false;
      SetCursor(s.helpCursor);
      return true;
    case WM_ENTERIDLE:
      if (msg.wParam != MSGF_MENU || !Down(VK_F1)) return false;
      s.helpMode = true;
      // Return picks the highlighted menu item; the WM_COMMAND that follows takes the help branch
      // above, with the command id as help context.
      PostMessage(s.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
      return true;
    default:
      return false;
  }
}
