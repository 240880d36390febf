#pragma once
// The single-document main frame ("Tavrel:SDIMain"): its client is the page view, or a place
// holder while no page is shown. Its height follows its width (the screen's aspect); it runs the
// Tools menu's commands and takes dropped files.
#include "platform/frame/DecoratedFrame.h"

class tavrel32DecoratedFrame : public TDecoratedFrame {
 public:
  tavrel32DecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool trackMenuSelection);
  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
  void EvCommandEnable(TCommandEnabler& ce) override;

 protected:
  void EvEnterIdle(UINT source, HWND window);
  void EvGetMinMaxInfo(MINMAXINFO& info);
  bool EvWindowPosChanging(WINDOWPOS& pos);
  bool EvSizing(UINT side, RECT& rect);
  void EvSysColorChange();
  void EvDropFiles(TDropInfo drop);
  DECLARE_RESPONSE_TABLE(tavrel32DecoratedFrame);
};
