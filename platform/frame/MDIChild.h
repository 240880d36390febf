#pragma once
// A page window of a multi-document frame: a frame inside the MDI client whose client is a view.
#include "platform/frame/FrameWindow.h"

class TMDIClient;

class TMDIChild : public TFrameWindow {
 public:
  explicit TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
                     bool shrinkToClient = false);
  bool Create() override;  // a child with WS_MAXIMIZE comes up maximised
  TMDIClient* GetMDIClient() const;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void PlaceClient(QWidget* clientWidget) override;
};
