#pragma once
// The decorated multi-document frame: menu, decorations and an MDI client whose active child's
// view gets the commands first.
#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/MDIClient.h"

class TDecoratedMDIFrame : public TDecoratedFrame {
 public:
  TDecoratedMDIFrame(const char* title, int menuResId, TMDIClient& clientWnd,
                     bool trackMenuSelection = false);
  TMDIClient* GetClientWindow() const { return client_; }
  TWindow* GetCommandTarget() override;

 private:
  TMDIClient* client_;
};
