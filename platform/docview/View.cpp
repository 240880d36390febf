#include "platform/docview/View.h"

#include "platform/frame/Menu.h"

TView::TView(TDocument& document) : document_(nullptr) {
  document.AttachView(*this);
}

TView::~TView() {
  if (document_) document_->DetachView(*this);
}

void TView::SetViewMenu(TMenuDescr* menu) {
  menu_.reset(menu);
}
