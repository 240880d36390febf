/*
 * Holds a gadget's state and tells the window it is attached to when that state changes. Border
 * style and visibility affect the layout, so they report a changed size; enabling only repaints.
 * Without a window, changes are just stored.
 */
#include "platform/frame/Gadget.h"

#include <QPainter>

#include "platform/frame/GadgetPaint.h"
#include "platform/frame/GadgetWindow.h"

TGadget::TGadget(int id, TBorderStyle style) : id_(id), borderStyle_(style) {}

TGadget::~TGadget() {
  // A gadget destroyed while attached takes itself out of its window first.
  if (window_) window_->Remove(*this);
}

void TGadget::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  if (window_) window_->GadgetChangedSize(*this);
}

void TGadget::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Invalidate();
}

void TGadget::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (window_) window_->GadgetChangedSize(*this);
}

void TGadget::GetDesiredSize(TSize& size) {
  // Just the borders: 2 by 2 pixels with a border, 0 by 0 without.
  size = TSize(2 * BorderWidth(), 2 * BorderWidth());
}

void TGadget::SetBounds(const TRect& bounds) {
  if (bounds_ == bounds) return;
  // Invalidated twice: once for the area being left, once for the new one.
  Invalidate();
  bounds_ = bounds;
  Invalidate();
}

void TGadget::Invalidate() {
  if (window_) window_->InvalidateGadget(bounds_);
}

TRect TGadget::InnerRect() const {
  return bounds_.InflatedBy(-BorderWidth(), -BorderWidth());
}

void TGadget::Paint(QPainter& p) {
  PaintBorder(p);
}

void TGadget::PaintBorder(QPainter& p) {
  const TRect& r = bounds_;
  if (borderStyle_ == None || r.IsEmpty()) return;
  QColor topLeft, bottomRight;
  switch (borderStyle_) {
    case Plain:
      topLeft = bottomRight = SysQColor(COLOR_WINDOWFRAME);
      break;
    case Raised:
      topLeft = SysQColor(COLOR_BTNHIGHLIGHT);
      bottomRight = SysQColor(COLOR_BTNSHADOW);
      break;
    case Recessed:
      topLeft = SysQColor(COLOR_BTNSHADOW);
      bottomRight = SysQColor(COLOR_BTNHIGHLIGHT);
      break;
    case Embossed:
    case None:
      topLeft = SysQColor(COLOR_BTNHIGHLIGHT);
      bottomRight = SysQColor(COLOR_BTNSHADOW);
      break;
  }
  p.setPen(topLeft);
  // Right and bottom are exclusive, so with right at 20 the last column drawn is 19.
  p.drawLine(r.left, r.top, r.right - 1, r.top);
  p.drawLine(r.left, r.top, r.left, r.bottom - 1);
  // Drawn second, so this colour wins the two corners both pairs share.
  p.setPen(bottomRight);
  p.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  p.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

void TGadget::MouseEnter(const TPoint&) {}
void TGadget::MouseLeave(const TPoint&) {}
void TGadget::MouseMove(const TPoint&) {}
void TGadget::LButtonDown(const TPoint&) {}
void TGadget::LButtonUp(const TPoint&) {}

// Zero or a negative size gives the usual gap of 6.
TSeparatorGadget::TSeparatorGadget(int size) : TGadget(0, None), size_(size > 0 ? size : 6) {}

void TSeparatorGadget::GetDesiredSize(TSize& size) {
  size = TSize(size_, size_);
}
