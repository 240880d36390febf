#pragma once
// A gadget that holds a window, such as a combo box on a toolbar: the window becomes a child of the
// gadget window and is placed in the gadget's bounds.
#include "platform/frame/Gadget.h"

class TWindow;

class TControlGadget : public TGadget {
 public:
  explicit TControlGadget(TWindow& control, TBorderStyle style = None);
  TWindow* GetControl() const { return control_; }
  void GetDesiredSize(TSize& size) override;
  void SetBounds(const TRect& bounds) override;
  void Paint(QPainter& p) override { PaintBorder(p); }
  void Inserted() override;
  void Removed() override;

 private:
  TWindow* control_;
};
