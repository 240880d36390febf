/*
 * Handles the single-document main window's messages, leaving to TDecoratedFrame the commands,
 * enablers and idle hints that the tool functions do not take. Sizing runs through two handlers,
 * one for a dragged border and one for a position change about to be applied. Both take the aspect
 * from the application object, so the height follows the width in either case.
 */
#include "shell/tavrel32DecoratedFrame.h"

#include "resources/ResourceIds.h"
#include "shell/PageShape.h"
#include "shell/ToolCommands.h"
#include "shell/tav32App.h"

DEFINE_RESPONSE_TABLE1(tavrel32DecoratedFrame, TDecoratedFrame)
EV_WM_ENTERIDLE, EV_WM_GETMINMAXINFO, EV_WM_WINDOWPOSCHANGING, EV_WM_SIZING, EV_WM_SYSCOLORCHANGE,
    EV_WM_DROPFILES, END_RESPONSE_TABLE;

tavrel32DecoratedFrame::tavrel32DecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd,
                                               bool trackMenuSelection)
    : TDecoratedFrame(parent, title, clientWnd, trackMenuSelection) {
  SetWindowClassName("Tavrel:SDIMain");
}

LRESULT tavrel32DecoratedFrame::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) {
  // A null control handle marks a menu item or an accelerator, so a child control's notification
  // with the same id never starts a tool.
  if (!hWndCtl && RunToolCommand(id)) return 0;
  return TDecoratedFrame::EvCommand(id, hWndCtl, notifyCode);
}

void tavrel32DecoratedFrame::EvCommandEnable(TCommandEnabler& ce) {
  if (!EnableToolCommand(ce)) TDecoratedFrame::EvCommandEnable(ce);
}

void tavrel32DecoratedFrame::EvEnterIdle(UINT source, HWND window) {
  if (source == MSGF_MENU && ShowToolHint(*this, GetHighlightedMenuItem())) return;
  TDecoratedFrame::EvEnterIdle(source, window);
}

void tavrel32DecoratedFrame::EvGetMinMaxInfo(MINMAXINFO& info) {
  info.ptMinTrackSize.x = 350;
  info.ptMinTrackSize.y = 350;
}

bool tavrel32DecoratedFrame::EvWindowPosChanging(WINDOWPOS& pos) {
  if (pos.cx > 0) pos.cy = HeightForWidth(pos.cx, GetTavApp() ? GetTavApp()->GetAspect() : 0.0f);
  return false;
}

bool tavrel32DecoratedFrame::EvSizing(UINT, RECT& rect) {
  SizeToAspect(rect, GetTavApp() ? GetTavApp()->GetAspect() : 0.0f);
  // True tells Windows that the handler has changed the drag rectangle.
  return true;
}

void tavrel32DecoratedFrame::EvSysColorChange() {
  for (TWindow* child : GetChildren()) child->Invalidate(true);
  Invalidate(true);
}

void tavrel32DecoratedFrame::EvDropFiles(TDropInfo drop) {
  // The drop handle has to be released by DragFinish, done here only when there is no application
  // to take it.
  if (tav32App* app = GetTavApp())
    app->EvDropFiles(drop);
  else
    drop.DragFinish();
}
