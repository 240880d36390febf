#include "pages/QORMSButton.h"

void QORMSButton::SetState(int32_t index) {
  current_.store(index, std::memory_order_relaxed);
  ::InvalidateRect(GetHandle(), nullptr, true);
}

void QORMSButton::ODADrawEntire(DRAWITEMSTRUCT& d) {
  DrawFace(d, GetCurrentImage());
}

void QORMSButton::ODASelect(DRAWITEMSTRUCT& d) {
  DrawFace(d, GetCurrentImage());
}
