#pragma once
// A view of a document: attached to its document while it exists, it receives the document's
// notifications.
#include "platform/Document.h"

class TView {
 public:
  explicit TView(TDocument& document);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // The document, or none once the document has been destroyed.
  TDocument* GetDocument() const { return document_; }

  // A notification of the document: its id and item. True when the view handled it (for a query
  // such as vnIsWindow: the answer).
  virtual bool VnNotify(int event, LPARAM item) {
    (void)event;
    (void)item;
    return false;
  }

 private:
  friend class TDocument;
  TDocument* document_;
};
