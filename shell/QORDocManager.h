#pragma once
// The application's document manager: a page already open may be opened again (a second document),
// Run/Edit View gives the current page a view of the user's choice, and pages open by name in the
// runtime view without a dialog (at start, New Default, page keys and page links).
#include "platform/docview/DocManager.h"

class LNXDocument;

class QORDocManager : public TDocManager {
 public:
  explicit QORDocManager(int mode);

  // The page in a runtime view; in the multi-document frame nothing else closes.
  LNXDocument* OpenPage(const char* path);
  // The page in a runtime view in place of the document, which closes first. A document that is
  // not (or no longer) one of this manager's replaces nothing.
  LNXDocument* ReplacePage(const char* path, TDocument* doc);
  // The common core: template number (1-based) among the visible templates; keep leaves the
  // other pages of the multi-document frame open.
  LNXDocument* OpenWithTemplate(const char* path, TDocument* replace, uint32_t flags, int number, bool keep);

  // New and Open; a page already open opens again as a second document.
  TDocument* CreateAnyDoc(const char* path, uint32_t flags = 0) override;
  void CmViewCreate() override;
};
