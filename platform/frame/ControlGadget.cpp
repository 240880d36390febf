/*
 * Fits an existing window into a gadget bar: its size decides the gadget's, the gadget's inner
 * rectangle then positions its widget, and insertion gives it the bar as parent.
 */
#include "platform/frame/ControlGadget.h"

#include <QWidget>

#include "platform/frame/GadgetWindow.h"

TControlGadget::TControlGadget(TWindow& control, TBorderStyle style)
    : TGadget(control.GetId(), style), control_(&control) {}

void TControlGadget::GetDesiredSize(TSize& size) {
  // With Attr.H 100 and a size hint of 24 the height is 24; an Attr.H of 0 also takes the hint.
  // Before the widget exists, the bar's font height plus 8 is the limit.
  int w = control_->Attr.W, h = control_->Attr.H;
  // a drop-down list asks for its list's height; on the bar it is as tall as its edit part
  if (QWidget* widget = control_->GetWidget())
    h = h > 0 ? std::min(h, widget->sizeHint().height()) : widget->sizeHint().height();
  else if (TGadgetWindow* gw = GetGadgetWindow())
    h = std::min(h, gw->GetFontHeight() + 8);
  size = TSize(w + 2 * BorderWidth(), h + 2 * BorderWidth());
}

void TControlGadget::SetBounds(const TRect& bounds) {
  TGadget::SetBounds(bounds);
  TRect in = InnerRect();
  if (QWidget* widget = control_->GetWidget()) widget->setGeometry(in.left, in.top, in.Width(), in.Height());
}

void TControlGadget::Inserted() {
  TGadgetWindow* w = GetGadgetWindow();
  // The parent has to be set before Create, which makes the window inside it.
  if (control_->GetParent() != w) control_->SetParent(w);
  if (w->HWindow && !control_->HWindow) control_->Create();
}

void TControlGadget::Removed() {
  // Hidden, not destroyed, so the control can be inserted again.
  if (control_->HWindow) control_->Show(SW_HIDE);
}
