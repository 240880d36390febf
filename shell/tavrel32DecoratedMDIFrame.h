#pragma once
// The multi-document main frame ("Tavrel:MDIMain"): the Tools menu's commands, enablers and hints
// on top of the framework's decorated MDI frame; page windows live in its tavrel32MDIClient.
#include "platform/frame/DecoratedMDIFrame.h"

class tavrel32DecoratedMDIFrame : public TDecoratedMDIFrame {
 public:
  tavrel32DecoratedMDIFrame(const char* title, int menuResId, TMDIClient& clientWnd, bool trackMenuSelection);
  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
  void EvCommandEnable(TCommandEnabler& ce) override;

 protected:
  void EvEnterIdle(UINT source, HWND window);
  void EvGetMinMaxInfo(MINMAXINFO& info);
  bool EvWindowPosChanging(WINDOWPOS& pos);
  DECLARE_RESPONSE_TABLE(tavrel32DecoratedMDIFrame);
};
