#pragma once
// A page window of a multi-document frame: a frame inside the MDI client whose client is a view.
// Minimising and restoring it reach the view as WM_SIZE; activating it gives the view the focus.
// A destroyed page window deletes itself (and so its view) after the current message.
#include <memory>

#include "platform/frame/FrameWindow.h"

class TMDIClient;

class TMDIChild : public TFrameWindow {
 public:
  explicit TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
                     bool shrinkToClient = false);
  ~TMDIChild() override;
  bool Create() override;  // a child with WS_MAXIMIZE comes up maximised
  void Destroy(int retVal = 0) override;
  TMDIClient* GetMDIClient() const;

  // Layer internals: the sub-window's state changed or it was activated.
  void StateChanged(bool minimised);
  void Activated();

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void PlaceClient(QWidget* clientWidget) override;

 private:
  std::shared_ptr<TMDIChild*> self_;
};
