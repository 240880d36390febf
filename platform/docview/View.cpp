/*
 * Ties a view to its document from construction to destruction and passes its closing on to the
 * document manager. Closing can start from the window or from the destructor; closed_ is set
 * before the manager is called, so it hears of each view once.
 */
#include "platform/docview/View.h"

#include "platform/docview/DocManager.h"
#include "platform/frame/FrameWindow.h"
#include "platform/frame/Menu.h"
#include "platform/window/Application.h"

TView::TView(TDocument& document) : document_(nullptr) {
  document.AttachView(*this);
}

TView::~TView() {
  TDocument* doc = document_;
  if (!doc) return;
  if (!closed_) {
    closed_ = true;
    if (TDocManager* manager = doc->GetDocManager()) manager->ViewClosing(*this);
  }
  // Reads document_ again, not doc: the manager's call may have ended the document and cleared the
  // pointer.
  if (document_) document_->DetachView(*this);
}

void TView::SetViewMenu(TMenuDescr* menu) {
  menu_.reset(menu);
}

void TView::SetDocTitle(const char* title, int index) {
  TWindow* w = GetWindow();
  if (!w) return;
  TFrameWindow* frame = nullptr;
  for (TWindow* p = w->GetParent(); p && !frame; p = p->GetParent()) frame = dynamic_cast<TFrameWindow*>(p);
  if (!frame) return;
  std::string text = title ? title : "";
  // Title "page" with index 2 gives "page:2".
  if (index > 0) text += ":" + std::to_string(index);
  TApplication* app = GetApplicationObject();
  if (app && app->GetMainWindow() == frame)
    frame->SetCaption(text.empty() ? app->GetName() : (std::string(app->GetName()) + " - " + text).c_str());
  else
    frame->SetCaption(text.c_str());
}

bool TView::CanCloseDocument() {
  TDocument* doc = document_;
  if (!doc) return true;
  // Another open view keeps the document alive, so nothing is asked yet.
  for (TView* v : doc->GetViews())
    if (v != this && !v->closed_) return true;
  return doc->CanClose();
}

void TView::ViewWindowClosing() {
  if (closed_) return;
  closed_ = true;
  if (document_)
    if (TDocManager* manager = document_->GetDocManager()) manager->ViewClosing(*this);
}
