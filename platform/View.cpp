/*
 * Ties the view's attachment to its lifetime, skipping detachment once document_ is null.
 */
#include "platform/View.h"

TView::TView(TDocument& document) : document_(nullptr) {
  document.AttachView(*this);
}

TView::~TView() {
  if (document_) document_->DetachView(*this);
}
