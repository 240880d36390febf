/*
 * Holds a document's link to its views and the default open, save and close steps. Attaching and
 * detaching keep views_ and each view's document_ in step, and notifications go through that list.
 */
#include "platform/docview/Document.h"

#include <algorithm>

#include "platform/docview/DocManager.h"
#include "platform/docview/View.h"

// Views are unlinked, not deleted, so a surviving view does not point at a dead document.
TDocument::~TDocument() {
  for (TView* v : views_) v->document_ = nullptr;
}

bool TDocument::Open(int mode, const char* path) {
  (void)mode;
  if (path) SetDocPath(path);
  return true;
}

// Asks only when there are changes and a manager to ask through; otherwise closing is allowed.
bool TDocument::CanClose() {
  return !IsDirty() || !manager_ || manager_->FlushDoc(*this);
}

void TDocument::SetTitle(const char* title) {
  title_ = title ? title : "";
  // Runs over a copy because a view may attach or detach others meanwhile; IsAttached then skips
  // those gone.
  for (TView* v : std::vector<TView*>(views_))
    if (IsAttached(v)) v->SetDocTitle(title_.c_str(), 0);
}

// The views' answers do not affect the result: the document becomes unchanged and true is
// returned.
bool TDocument::Commit(bool force) {
  NotifyViews(vnCommit, force);
  SetDirty(false);
  return true;
}

bool TDocument::Revert(bool clear) {
  NotifyViews(vnRevert, clear);
  SetDirty(false);
  return true;
}

void TDocument::AttachView(TView& view) {
  if (!IsAttached(&view)) views_.push_back(&view);
  view.document_ = this;
}

void TDocument::DetachView(TView& view) {
  views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
  if (view.document_ == this) view.document_ = nullptr;
}

bool TDocument::IsAttached(const TView* view) const {
  return std::find(views_.begin(), views_.end(), view) != views_.end();
}

bool TDocument::NotifyViews(int event, LPARAM item, TView* exclude) {
  bool all = true;
  // VnNotify stands before all, so a view that answers false does not keep the later ones from
  // being told.
  for (TView* v : std::vector<TView*>(views_))
    if (v != exclude && IsAttached(v)) all = v->VnNotify(event, item) && all;
  return all;
}

// Stops at the first view that answers true, unlike NotifyViews.
TView* TDocument::QueryViews(int event, LPARAM item, TView* exclude) {
  for (TView* v : std::vector<TView*>(views_))
    if (v != exclude && IsAttached(v) && v->VnNotify(event, item)) return v;
  return nullptr;
}

bool TFileDocument::Open(int mode, const char* path) {
  TDocument::Open(mode, path);
  open_ = true;
  return true;
}

bool TFileDocument::Close() {
  open_ = false;
  return TDocument::Close();
}
