#include "platform/window/TestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/window/KeyMap.h"
#include "platform/window/Window.h"

namespace {

QWidget* WidgetOf(HWND hwnd) {
  TWindow* w = GetWindowPtr(hwnd);
  return w ? w->GetWidget() : nullptr;
}

bool SendMouse(QWidget* w, QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QPointF local(p.x, p.y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return true;
}

}  // namespace

bool PressKey(HWND hwnd, UINT vk, bool shift, bool control) {
  QWidget* w = WidgetOf(hwnd);
  int key = QtKeyFromVirtualKey(vk);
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
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  return SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

bool MoveMouseTo(HWND hwnd, POINT p) {
  QWidget* w = WidgetOf(hwnd);
  return w && SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}
