/*
 * Keeps the program's template list, matches file names against filters and hands constructed
 * documents and views to the manager. CreateDoc and CreateView construct first, then pass the
 * object to InitDoc or InitView, which may delete it and return none.
 */
#include "platform/docview/DocTemplate.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstring>

#include "platform/docview/DocManager.h"
#include "platform/docview/Document.h"

namespace {
std::vector<TDocTemplate*>& Templates() {
  // Built on first use, so templates that are globals in other source files can register during
  // static initialisation in any order.
  static std::vector<TDocTemplate*> list;
  return list;
}
}  // namespace

TDocTemplate::TDocTemplate(const char* description, const char* filter, const char* directory,
                           const char* defaultExt, uint32_t flags)
    : description_(description ? description : ""),
      filter_(filter ? filter : ""),
      directory_(directory ? directory : ""),
      defaultExt_(defaultExt ? defaultExt : ""),
      flags_(flags | dtRegistered) {
  Templates().push_back(this);
}

TDocTemplate::~TDocTemplate() {
  auto& list = Templates();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TDocTemplate*>& TDocTemplate::List() {
  return Templates();
}

// Only the part after the last slash is compared. With "*.txt;*.doc", "/tmp/A.DOC" fails the first
// pattern, start moves to 6, and "*.doc" matches; empty patterns are skipped.
bool TDocTemplate::MatchesName(const char* path) const {
  if (!path || !*path) return false;
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  size_t start = 0;
  while (start <= filter_.size()) {
    size_t end = filter_.find(';', start);
    if (end == std::string::npos) end = filter_.size();
    std::string pattern = filter_.substr(start, end - start);
    if (!pattern.empty() && fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}

TDocument* TDocTemplate::CreateDoc(const char* path, uint32_t flags) {
  TDocManager* manager = TDocManager::Current();
  // Without a manager nothing is constructed, as nobody would own the document.
  TDocument* doc = manager ? ConstructDoc(nullptr) : nullptr;
  if (!doc) return nullptr;
  doc->SetTemplate(this);
  return manager->InitDoc(doc, path, flags);
}

TView* TDocTemplate::CreateView(TDocument& doc, uint32_t) {
  // The document's own manager comes before the current one. With neither, the view is returned as
  // constructed.
  TDocManager* manager = doc.GetDocManager() ? doc.GetDocManager() : TDocManager::Current();
  TView* view = ConstructView(doc);
  if (!view) return nullptr;
  return manager ? manager->InitView(view) : view;
}
