#include "shell/QORDocManager.h"

#include "pages/LNXDocument.h"
#include "platform/docview/View.h"
#include "platform/frame/FrameWindow.h"
#include "platform/store/FileNames.h"

namespace {
constexpr size_t kMaxTemplates = 40;
constexpr uint32_t kMustExist = dtPathMustExist | dtFileMustExist;
}  // namespace

QORDocManager::QORDocManager(int mode) : TDocManager(mode) {}

LNXDocument* QORDocManager::OpenPage(const char* path) {
  return OpenWithTemplate(path, nullptr, kMustExist, 1, true);
}

LNXDocument* QORDocManager::ReplacePage(const char* path, TDocument* doc) {
  return OpenWithTemplate(path, doc, kMustExist, 1, false);
}

LNXDocument* QORDocManager::OpenWithTemplate(const char* path, TDocument* replace, uint32_t flags, int number,
                                             bool keep) {
  std::vector<TDocTemplate*> templates = VisibleTemplates(false);
  if (templates.size() > kMaxTemplates) templates.resize(kMaxTemplates);
  if (number < 1 || size_t(number) > templates.size()) return nullptr;
  TDocTemplate* tpl = templates[size_t(number - 1)];
  // a replacement acts only on one of this manager's documents, in either frame
  if (!keep && !HasDocument(replace)) return nullptr;
  if (IsSingle()) {
    if (!GetDocuments().empty()) {
      TDocument& open = *GetDocuments().front();
      if (!AskAndCloseDoc(open)) return nullptr;
    }
  } else if (!keep && !AskAndCloseDoc(*replace)) {
    return nullptr;
  }
  const std::string found = FindFileNoCase(path ? path : "");
  return dynamic_cast<LNXDocument*>(CreateDoc(tpl, found.c_str(), nullptr, flags));
}

TDocument* QORDocManager::CreateAnyDoc(const char* path, uint32_t flags) {
  return CreateAnyDocOf(path, flags, false);
}

// Run/Edit View: the new view is made first, so the document never goes without a view; only then
// does the old view's page window close. Nothing chosen (or a view that cannot be made) leaves the
// page as it was.
void QORDocManager::CmViewCreate() {
  TDocument* doc = GetCurrentDoc();
  if (!doc) return;
  TView* first = nullptr;
  for (TView* v : doc->GetViews())
    if (!first && !v->HasClosed()) first = v;
  TView* made = CreateAnyView(*doc);
  if (!made || !first || !HasDocument(doc)) return;
  TWindow* w = first->GetWindow();
  auto* frame = w ? dynamic_cast<TFrameWindow*>(w->GetParent()) : nullptr;
  if (frame && frame->GetClientWindow() == w && !IsSingle())
    frame->Destroy();
  else if (w)
    w->Destroy();
  first->ViewWindowClosing();
}
