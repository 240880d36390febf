/*
 * Picks where commands start in a multi-document frame: the focus window inside the client, then
 * the active page window's view, then the choice of the base frame.
 */
#include "platform/frame/DecoratedMDIFrame.h"

#include "platform/frame/MDIChild.h"

TDecoratedMDIFrame::TDecoratedMDIFrame(const char* title, int menuResId, TMDIClient& clientWnd,
                                       bool trackMenuSelection)
    : TDecoratedFrame(nullptr, title, &clientWnd, trackMenuSelection), client_(&clientWnd) {
  if (menuResId) AssignMenu(menuResId);
}

TWindow* TDecoratedMDIFrame::GetCommandTarget() {
  // the active page window's view first, unless the focus is already inside the client
  TWindow* focus = GetWindowPtr(GetFocus());
  if (focus && focus->IsChildOf(client_)) return focus;
  if (TMDIChild* active = client_->GetActiveMDIChild()) {
    TWindow* view = active->GetClientWindow();
    // A page window whose view has no window yet takes the command itself.
    return view && view->HWindow ? view : active;
  }
  return TDecoratedFrame::GetCommandTarget();
}
