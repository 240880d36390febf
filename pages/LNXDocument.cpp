/*
 * Holds the ordered list of controls that make up a page and moves it between memory and its file.
 * Open reads the page link and then the entries, each through AddControl; Commit writes them back
 * through WritePage, but refuses when the page was read only in part. The list owns its controls
 * and is guarded by lock_. Adding, inserting and replacing change it under the lock, then mark the
 * page dirty and tell the views the index. Drawing, updating and window handling go through
 * ForEach, which keeps the lock for the whole walk.
 */
#include "pages/LNXDocument.h"

#include <fstream>

#include "pages/QORWCtrl.h"
#include "platform/window/MessageBox.h"

namespace {

constexpr const char* kCannotSave = "Cannot save file";

QORWCtrl* AsWindowControl(QORCtrl& c) {
  // Null unless both the control's own flag and its real type say it is a window control.
  return c.IsWindowControl() ? dynamic_cast<QORWCtrl*>(&c) : nullptr;
}

// Both rectangles' edges inclusive: inner lies inside outer.
bool Contains(const TRect& outer, const TRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

LNXDocument::LNXDocument(TDocument* parent) : TFileDocument(parent) {
  controls_.reserve(31);
}

LNXDocument::~LNXDocument() {
  ClearControls();
}

// ---- document slots ----

bool LNXDocument::Open(int mode, const char* path) {
  TFileDocument::Open(mode, path);
  // Set before reading, because AddControl notifies the views during the read, and a GetControl
  // from one of them must not start a second read.
  pageRead_ = true;
  try {
    ReadPage();
  } catch (const TXStream&) {
    return true;  // an unregistered class: the controls read before it stay
  }
  // AddControl marked the page dirty for each control read, though nothing differs from the file
  // yet.
  SetDirty(false);
  NotifyViews(vnRevert, false);
  return true;
}

bool LNXDocument::Close() {
  ClearControls();
  // Lets GetControl read the page again after a close.
  pageRead_ = false;
  return TFileDocument::Close();
}

bool LNXDocument::Commit(bool force) {
  if (!IsDirty() && !force) return true;
  std::string path = GetDocPath();
  // Checked before the file is touched, since writing would replace the unread part with nothing.
  if (IsIncomplete()) {
    std::string text = path +
                       " could not be read completely; saving the page would lose the part that was "
                       "not read. Save the page under another name.";
    MessageBox(nullptr, text.c_str(), kCannotSave, MB_ICONSTOP);
    return false;
  }
  if (!WritePage()) {
    std::string text = "Error saving file " + path + ": " + writeError_;
    MessageBox(nullptr, text.c_str(), kCannotSave, MB_ICONSTOP);
    return false;
  }
  SetDirty(false);
  return true;
}

bool LNXDocument::Revert(bool clear) {
  if (!TFileDocument::Revert(clear)) return false;
  if (!clear) {
    // Read the file again into an empty list, so the page is the file's and no control is doubled.
    DestroyControlWindows();
    // Must follow DestroyControlWindows, which finds the windows by walking this list.
    ClearControls();
    Open(ofReadWrite);
  }
  return true;
}

// ---- list operations ----

void LNXDocument::AddControl(QORCtrl* control) {
  if (!control) return;
  int index;
  {
    TCriticalSection::Lock l(lock_);
    controls_.emplace_back(control);
    index = int(controls_.size()) - 1;
  }
  SetDirty();
  // Sent after the lock is released, so other threads are not held up while the views react.
  NotifyViews(vnControlAdded, index);
}

void LNXDocument::InsertControl(QORCtrl* control, int index) {
  if (!control) return;
  {
    TCriticalSection::Lock l(lock_);
    // An index outside the list is moved to the nearest end: with three controls, -1 becomes 0 and
    // 9 becomes 3. The views get the corrected index.
    if (index < 0) index = 0;
    if (index > int(controls_.size())) index = int(controls_.size());
    controls_.emplace(controls_.begin() + index, control);
  }
  SetDirty();
  NotifyViews(vnControlAdded, index);
}

QORCtrl* LNXDocument::GetControl(int index) {
  // A document never read reads its page first. One read is enough: an empty list after that is
  // the page the user made, and reading again would bring deleted controls back.
  if (!IsOpen() && !pageRead_) Open(ofReadWrite);
  TCriticalSection::Lock l(lock_);
  if (index < 0 || index >= int(controls_.size())) return nullptr;
  return controls_[size_t(index)].get();
}

void LNXDocument::SetControl(QORCtrl* control, int index) {
  if (!control) return;
  {
    TCriticalSection::Lock l(lock_);
    // Out of range, the list stays as it was and the new control remains the caller's.
    if (index < 0 || index >= int(controls_.size())) return;
    controls_[size_t(index)].release();  // the caller owns the control replaced
    controls_[size_t(index)].reset(control);
  }
  NotifyViews(vnControlModified, index);
  SetDirty();
}

void LNXDocument::DeleteControl(int index) {
  QORCtrl* control = GetControl(index);
  if (!control) return;
  if (QORWCtrl* w = AsWindowControl(*control)) w->Destroy();
  std::unique_ptr<QORCtrl> gone;
  {
    TCriticalSection::Lock l(lock_);
    // The lock was free since GetControl, so the list may have changed; only the same control at
    // the same place is removed.
    if (index >= int(controls_.size()) || controls_[size_t(index)].get() != control) return;
    gone = std::move(controls_[size_t(index)]);
    controls_.erase(controls_.begin() + index);
  }
  // Destroyed outside the lock and before the views hear of it. The index they get is where the
  // control was, in a list already one shorter.
  gone.reset();
  SetDirty();
  NotifyViews(vnControlDeleted, index);
}

void LNXDocument::DeleteAllControls() {
  // The views are told first, while the controls still exist.
  NotifyViews(vnRevert, true);
  ClearControls();
  SetDirty();
}

void LNXDocument::ClearControls() {
  std::vector<std::unique_ptr<QORCtrl>> gone;
  {
    TCriticalSection::Lock l(lock_);
    // The swap empties the list under the lock; the controls themselves are destroyed when the
    // function returns, with the lock free.
    gone.swap(controls_);
    controls_.reserve(31);
  }
}

bool LNXDocument::IsEmpty() const {
  TCriticalSection::Lock l(lock_);
  return controls_.empty();
}

int LNXDocument::GetControlCount() const {
  TCriticalSection::Lock l(lock_);
  return int(controls_.size());
}

void LNXDocument::PageChanged() {
  NotifyViews(vnPageChanged, 0);
  SetDirty();
}

void LNXDocument::SortByPosition(bool leftToRight) {
  TCriticalSection::Lock l(lock_);
  auto pass = [this](auto exchange) {
    size_t n = controls_.size();
    for (size_t i = 0; i < n; ++i)
      for (size_t j = n - 1; j > i; --j)
        if (exchange(controls_[i]->GetRect(), controls_[j]->GetRect())) std::swap(controls_[i], controls_[j]);
  };
  // The first pass orders by top. After it an earlier control's top is never greater than a later
  // one's, so the second pass swaps only within equal tops and orders those by left. Controls
  // (left 30, top 10), (5, 10), (0, 40) end as 5, 30, 0. The other branch does the same with the
  // axes exchanged, giving columns read downwards. Each pass compares every pair, so time grows
  // with the square of the count.
  if (leftToRight) {
    pass([](const TRect& a, const TRect& b) { return a.top > b.top; });
    pass([](const TRect& a, const TRect& b) { return a.left > b.left && a.top >= b.top; });
  } else {
    pass([](const TRect& a, const TRect& b) { return a.left > b.left; });
    pass([](const TRect& a, const TRect& b) { return a.top > b.top && a.left >= b.left; });
  }
  SetDirty();
  NotifyViews(vnControlsReordered, 0);
}

// Looks only at controls from start onwards and returns an index into the whole list, or -1 when
// nothing is hit.
int LNXDocument::HitTest(const TPoint& p, int start) {
  struct Candidate {
    int index;
    TRect rect;
  };
  std::vector<Candidate> candidates;
  {
    TCriticalSection::Lock l(lock_);
    for (int i = start < 0 ? 0 : start; i < int(controls_.size()); ++i) {
      QORCtrl& c = *controls_[size_t(i)];
      if (!c.HitTest(p)) continue;
      // Before the trailing run of candidates that contain it, so nested ones come innermost first.
      Candidate cand{i, c.GetRect()};
      // With a frame 0..100 already listed, a button 10..50 inside it goes in front; one that
      // merely overlaps the frame goes behind.
      size_t at = candidates.size();
      while (at > 0 && Contains(candidates[at - 1].rect, cand.rect)) --at;
      candidates.insert(candidates.begin() + long(at), cand);
    }
  }
  if (candidates.empty()) return -1;
  // Among several, the first whose rectangle holds the point wins, right and bottom edges
  // excluded. If none does, the first candidate is taken.
  if (candidates.size() > 1)
    for (const Candidate& c : candidates)
      if (p.x >= c.rect.left && p.x < c.rect.right && p.y >= c.rect.top && p.y < c.rect.bottom)
        return c.index;
  return candidates.front().index;
}

// ---- walks ----

template <class F>
void LNXDocument::ForEach(F f) {
  // Held while f runs on every control, so a slow f keeps other threads waiting for the list.
  TCriticalSection::Lock l(lock_);
  for (size_t i = 0; i < controls_.size(); ++i) f(*controls_[i]);
}

template <class F>
void LNXDocument::ForEachWindowControl(F f) {
  ForEach([&](QORCtrl& c) {
    if (QORWCtrl* w = AsWindowControl(c)) f(*w);
  });
}

void LNXDocument::UpdateControls(QORDrawContext& dc) {
  ForEach([&](QORCtrl& c) { c.Update(dc); });
}

void LNXDocument::DrawControls(QORDrawContext& dc) {
  ForEach([&](QORCtrl& c) { c.Draw(dc); });
}

void LNXDocument::CreateControlWindows(TWindow* view) {
  ForEachWindowControl([&](QORWCtrl& w) { w.Create(view); });
}

void LNXDocument::AddControlToolTips(TWindow* view) {
  ForEachWindowControl([&](QORWCtrl& w) { w.AddToolTip(view); });
}

void LNXDocument::DestroyControlWindows() {
  ForEachWindowControl([](QORWCtrl& w) { w.Destroy(); });
}

void LNXDocument::DisableControlWindows() {
  ForEachWindowControl([](QORWCtrl& w) { w.Disable(); });
}

void LNXDocument::EnableControlWindows() {
  ForEachWindowControl([](QORWCtrl& w) { w.Enable(); });
}

void LNXDocument::PrepareImageLinks(TWindow* view) {
  ForEachWindowControl([&](QORWCtrl& w) {
    if (w.GetType() == ImageLink) w.Create(view);
  });
}

// ---- files ----

bool LNXDocument::ReadPage() {
  ifpstream is(GetDocPath());
  if (is.NothingThere()) {  // a new page: nothing to lose
    incompletePath_.clear();
    pageLink_ = QORPageLink();
    return true;
  }
  return ReadPage(is);
}

bool LNXDocument::ReadPage(ipstream& is) {
  // Set first, so that both a bad stream and an exception from an unregistered class leave the
  // page marked incomplete.
  incompletePath_ = GetDocPath();  // until the whole page has been read
  if (!is.ReadObject(pageLink_)) pageLink_ = QORPageLink();
  uint32_t count = is.ReadCount(1);  // every entry takes at least its tag byte
  // Testing the stream at each step ends the loop at damaged data, whatever count the file
  // announced. Entries that yield no control are skipped.
  for (uint32_t i = 0; i < count && is.good(); ++i)
    if (std::unique_ptr<QORCtrl> control = ReadControlEntry(is)) AddControl(control.release());
  if (is.bad()) return false;
  incompletePath_.clear();
  return true;
}

void LNXDocument::WritePage(opstream& os) {
  // Held throughout, so the count written matches the entries that follow.
  TCriticalSection::Lock l(lock_);
  os.WriteObject(pageLink_);
  os.WriteWord32(uint32_t(controls_.size()));
  for (auto& c : controls_) WriteControlEntry(os, *c);
}

bool LNXDocument::WritePage() {
  if (GetDocPath().empty()) {
    writeError_ = "the page has no file name";
    return false;
  }
  ofpstream os(GetDocPath());
  try {
    WritePage(os);
  } catch (const TXStream& e) {
    writeError_ = e.what();
    return false;
  }
  // The mark is cleared only once Close has succeeded; after a failure the page stays dirty and
  // Commit shows writeError_.
  if (!os.Close()) {
    writeError_ = os.LastError();
    return false;
  }
  incompletePath_.clear();  // the file now holds this page whole
  return true;
}

bool LNXDocument::ExportText(const char* path) {
  std::string text, line;
  pageLink_.ExportCSV(line);
  text += line + "\r\n";
  // Collects all the text in memory first, so the lock is not held during the file writing.
  ForEach([&](QORCtrl& c) {
    c.ExportCSV(line);
    text += line + "\r\n";
  });
  std::ofstream f(path ? path : "", std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(text.data(), std::streamsize(text.size()));
  // Pushes buffered data out, so that a failed write shows in the result.
  f.flush();
  return bool(f);
}
