#pragma once
// A page window of the multi-document frame: created maximised with icon 1002; its height follows
// its width and never reaches below the client area's recorded bottom less 1.5 % of the screen.
#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/MDIChild.h"

class tavrel32MDIChild : public TMDIChild {
 public:
  explicit tavrel32MDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
                            bool shrinkToClient = false);

 protected:
  void SetupWindow() override;
  void EvGetMinMaxInfo(MINMAXINFO& info);
  bool EvWindowPosChanging(WINDOWPOS& pos);
  bool EvSizing(UINT side, RECT& rect);
  DECLARE_RESPONSE_TABLE(tavrel32MDIChild);
};
