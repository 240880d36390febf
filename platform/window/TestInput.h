#pragma once
// Tests: real input events on a window's widget, as the desktop delivers them (so they pass the
// layer's translation, the key state and the application's message pre-processing).
#include "platform/base/WinTypes.h"

// A key press and release (vk: a virtual-key code); shift and control held while it is pressed.
bool PressKey(HWND hwnd, UINT vk, bool shift = false, bool control = false);
// A left click at a point of the window's client area.
bool ClickAt(HWND hwnd, POINT point);
// The mouse moving to a point of the window's client area.
bool MoveMouseTo(HWND hwnd, POINT point);
