/*
 * Keeps the current face index and invalidates an existing window, so owner-draw requests paint
 * it.
 */
#include "pages/QORMSButton.h"

void QORMSButton::SetState(int32_t index) {
  current_ = index;
  if (HWND h = handle_) ::InvalidateRect(h, nullptr, true);
}

void QORMSButton::ODADrawEntire(DRAWITEMSTRUCT& d) {
  DrawFace(d, current_);
}

void QORMSButton::ODASelect(DRAWITEMSTRUCT& d) {
  DrawFace(d, current_);
}
