/*
 * Shapes the page windows inside the multi-document frame. Both sizing handlers derive the height
 * from the width, and the position handler then caps it by the client's size.
 */
#include "shell/tavrel32MDIChild.h"

#include "platform/frame/MDIClient.h"
#include "resources/ResourceIds.h"
#include "shell/PageShape.h"
#include "shell/tav32App.h"

DEFINE_RESPONSE_TABLE1(tavrel32MDIChild, TMDIChild)
EV_WM_GETMINMAXINFO, EV_WM_WINDOWPOSCHANGING, EV_WM_SIZING, END_RESPONSE_TABLE;

tavrel32MDIChild::tavrel32MDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd,
                                   bool shrinkToClient)
    : TMDIChild(parent, title, clientWnd, shrinkToClient) {
  // The style has to be set before the window is created, because creation reads it from Attr.
  Attr.Style |= WS_MAXIMIZE;
}

void tavrel32MDIChild::SetupWindow() {
  TMDIChild::SetupWindow();
  SetIcon(IDI_PAGE);
}

void tavrel32MDIChild::EvGetMinMaxInfo(MINMAXINFO& info) {
  info.ptMinTrackSize.x = 50;
  info.ptMinTrackSize.y = 50;
}

bool tavrel32MDIChild::EvWindowPosChanging(WINDOWPOS& pos) {
  tav32App* app = GetTavApp();
  if (!app) return false;
  pos.cy = HeightForWidth(pos.cx, app->GetAspect());
  // never below the client's recorded bottom (its top and height at its last move or size) less
  // 1.5 % of the screen height
  if (TMDIClient* client = GetMDIClient()) {
    // With the client at Y 0, H 800 and a screen height of 1000, the limit is 800 - 15 = 785. The
    // cap comes after the aspect and overrides it.
    int32_t limit = int32_t(float(client->Attr.Y + client->Attr.H) - float(app->GetScreenHeight()) * 0.015f);
    if (pos.cy > limit) pos.cy = limit;
  }
  return false;
}

bool tavrel32MDIChild::EvSizing(UINT, RECT& rect) {
  tav32App* app = GetTavApp();
  SizeToAspect(rect, app ? app->GetAspect() : 0.0f);
  return true;
}
