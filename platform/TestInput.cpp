/*
 * Feeds simulated keys and mouse actions to the widget behind a window handle. The events go
 * through QApplication::sendEvent, so their handlers have run by the time a function returns. True
 * means the events were sent, not that a handler accepted them.
 */
#include "platform/TestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Window.h"

namespace {

QWidget* WidgetOf(HWND hwnd) {
  TWindow* w = GetWindowPtr(hwnd);
  return w ? w->GetWidget() : nullptr;
}

// Letters and digits have the same codes in both sets. Function keys are mapped by distance: VK_F5
// is 4 past VK_F1 and gives Qt::Key_F5. 0 marks a key without a mapping, which PressKey refuses.
int QtKeyOf(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return int(vk);
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + int(vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_SPACE:
      return Qt::Key_Space;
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

// button is the one that changed, buttons those held after the event: a release therefore names
// the left button but holds none.
bool SendMouse(QWidget* w, QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QPointF local(p.x, p.y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return true;
}

}  // namespace

bool PressKey(HWND hwnd, UINT vk, bool shift, bool control) {
  QWidget* w = WidgetOf(hwnd);
  int key = QtKeyOf(vk);
  if (!w || !key) return false;
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  QKeyEvent down(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &up);
  return true;
}

bool ClickAt(HWND hwnd, POINT p) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return false;
  // The pointer is moved there first, as a real click would arrive.
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  return SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

bool MoveMouseTo(HWND hwnd, POINT p) {
  QWidget* w = WidgetOf(hwnd);
  return w && SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
