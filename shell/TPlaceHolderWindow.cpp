/*
 * Sets up a visible child window whose background colour is read from the system once, at
 * construction.
 */
#include "shell/TPlaceHolderWindow.h"

#include "platform/window/SysColors.h"

TPlaceHolderWindow::TPlaceHolderWindow(TWindow* parent) : TWindow(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  SetBkgndColor(GetSysColor(COLOR_APPWORKSPACE));
}
