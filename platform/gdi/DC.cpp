#include "platform/gdi/DC.h"

#include <QPainter>

#include "platform/window/WindowImpl.h"

struct TDC::TImpl {
  QImage* image = nullptr;
  QPainter painter;
};

TDC::TDC() : impl_(std::make_unique<TImpl>()) {}
TDC::~TDC() {
  End();
}

bool TDC::Begin(QImage* image) {
  End();
  if (!image || image->isNull()) return false;
  impl_->image = image;
  return impl_->painter.begin(image);
}

void TDC::End() {
  if (impl_->painter.isActive()) impl_->painter.end();
  impl_->image = nullptr;
}

bool TDC::IsValid() const {
  return impl_->painter.isActive();
}
QPainter* TDC::GetPainter() const {
  return IsValid() ? &impl_->painter : nullptr;
}
QImage* TDC::GetImage() const {
  return impl_->image;
}

TWindowDC::TWindowDC(HWND hwnd) : hwnd_(hwnd) {
  if (TWindow* w = GetWindowPtr(hwnd)) Begin(w->GetBackBuffer(true));
}

TWindowDC::~TWindowDC() {
  bool drew = IsValid();
  End();
  if (!drew) return;
  if (TWindow* w = GetWindowPtr(hwnd_)) w->BufferChanged();
}

TPaintDC::TPaintDC(TWindow& window) : window_(window) {
  Ps.rcPaint = window.Data().paintRect;
  Ps.fErase = window.Data().paintErase;
  Begin(window.GetBackBuffer(true));
}

TPaintDC::~TPaintDC() {
  End();
}
