/*
 * Keeps the multi-document background in the system's workspace colour and passes dropped files up
 * to the parent frame.
 */
#include "shell/tavrel32MDIClient.h"

#include "platform/window/SysColors.h"

DEFINE_RESPONSE_TABLE1(tavrel32MDIClient, TMDIClient)
EV_WM_SETTINGCHANGE, EV_WM_DROPFILES, END_RESPONSE_TABLE;

tavrel32MDIClient::tavrel32MDIClient() {
  SetBkgndColor(GetSysColor(COLOR_APPWORKSPACE));
}

void tavrel32MDIClient::SetupWindow() {
  TMDIClient::SetupWindow();
  DragAcceptFiles(true);
}

void tavrel32MDIClient::EvSettingChange(UINT, const char*) {
  SetBkgndColor(GetSysColor(COLOR_APPWORKSPACE));
  Invalidate(true);
}

void tavrel32MDIClient::EvDropFiles(TDropInfo drop) {
  // The drop handle travels on in WPARAM, and releasing it passes to the receiver; without a
  // parent it is released here.
  if (TWindow* frame = GetParent())
    frame->SendMessage(WM_DROPFILES, WPARAM(reinterpret_cast<uintptr_t>(HDROP(drop))), 0);
  else
    drop.DragFinish();
}
