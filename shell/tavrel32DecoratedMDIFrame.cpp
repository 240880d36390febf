/*
 * Gives the multi-document main window the same tool handling as the single-document one: the tool
 * functions are asked first and TDecoratedMDIFrame gets what they decline. It sets a minimum size
 * but does not tie height to width, which the page windows do for themselves.
 */
#include "shell/tavrel32DecoratedMDIFrame.h"

#include "resources/ResourceIds.h"
#include "shell/ToolCommands.h"

DEFINE_RESPONSE_TABLE1(tavrel32DecoratedMDIFrame, TDecoratedMDIFrame)
EV_WM_ENTERIDLE, EV_WM_GETMINMAXINFO, EV_WM_WINDOWPOSCHANGING, END_RESPONSE_TABLE;

tavrel32DecoratedMDIFrame::tavrel32DecoratedMDIFrame(const char* title, int menuResId, TMDIClient& clientWnd,
                                                     bool trackMenuSelection)
    : TDecoratedMDIFrame(title, menuResId, clientWnd, trackMenuSelection) {
  SetWindowClassName("Tavrel:MDIMain");
}

LRESULT tavrel32DecoratedMDIFrame::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) {
  // Only menu items and accelerators come with a null control handle, so control notifications go
  // straight to the base class.
  if (!hWndCtl && RunToolCommand(id)) return 0;
  return TDecoratedMDIFrame::EvCommand(id, hWndCtl, notifyCode);
}

void tavrel32DecoratedMDIFrame::EvCommandEnable(TCommandEnabler& ce) {
  if (!EnableToolCommand(ce)) TDecoratedMDIFrame::EvCommandEnable(ce);
}

void tavrel32DecoratedMDIFrame::EvEnterIdle(UINT source, HWND window) {
  if (source == MSGF_MENU && ShowToolHint(*this, GetHighlightedMenuItem())) return;
  TDecoratedMDIFrame::EvEnterIdle(source, window);
}

void tavrel32DecoratedMDIFrame::EvGetMinMaxInfo(MINMAXINFO& info) {
  info.ptMinTrackSize.x = 350;
  info.ptMinTrackSize.y = 350;
}

// The frame itself keeps any shape: only the default processing.
bool tavrel32DecoratedMDIFrame::EvWindowPosChanging(WINDOWPOS&) {
  return false;
}
