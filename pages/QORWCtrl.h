#pragma once
// The base of the controls that own a child window while their page is shown in a runtime view.
// What the page document drives; the window controls add their fields, record and actions.
#include "pages/QORCtrl.h"

class TWindow;

class QORWCtrl : public QORCtrl {
 public:
  bool IsWindowControl() const override { return true; }

  virtual void Create(TWindow* view) = 0;
  virtual void AddToolTip(TWindow* view) = 0;
  virtual void Destroy() = 0;
  virtual void Disable() = 0;
  virtual void Enable() = 0;

 protected:
  using QORCtrl::QORCtrl;
};
