/*
 * Carries documents from the New and Open commands to their deletion. CreateAnyDoc gets a template
 * chosen, CreateDoc constructs, and InitDoc opens the file, enters the document in docs_ and has
 * the template make a view, which comes back through InitView. CloseDoc moves the document from
 * docs_ to closed_ before it takes the windows down; a posted callback, FlushClosed or the
 * destructor then deletes the objects. Posted callbacks may run after their target is gone, so
 * they look pointers up in these lists before using them.
 */
#include "platform/docview/DocManager.h"

#include <sys/stat.h>

#include <QInputDialog>
#include <algorithm>
#include <cstring>

#include "platform/base/CommandIds.h"
#include "platform/docview/Document.h"
#include "platform/docview/FileDialog.h"
#include "platform/docview/View.h"
#include "platform/frame/FrameWindow.h"
#include "platform/window/Application.h"
#include "platform/window/Deferred.h"
#include "platform/window/MessageBox.h"
#include "platform/window/WindowImpl.h"

namespace {

TChoiceHook g_choiceHook;
TDocManager* g_current = nullptr;

HWND MainHandle() {
  TApplication* app = GetApplicationObject();
  TWindow* main = app ? app->GetMainWindow() : nullptr;
  return main ? main->GetHandle() : nullptr;
}

const char* AppName() {
  TApplication* app = GetApplicationObject();
  return app ? app->GetName() : "";
}

// "/home/notes.txt" gives "notes.txt"; a path without a slash is returned whole.
std::string FileTitle(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A directory does not count as a file, and a null path gives false.
bool IsExistingFile(const char* path) {
  struct stat st {};
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Answers in the 1-based numbering the callers expect: picking the second of two names gives index
// 1, returned as 2, and a cancelled dialog gives 0. A hook's answer is passed on unchecked, so
// callers test the range themselves.
int Choose(const char* caption, const std::vector<TDocTemplate*>& templates, bool views) {
  std::vector<std::string> names;
  for (TDocTemplate* t : templates) names.push_back(views ? t->GetViewName() : t->GetDescription());
  if (g_choiceHook) return g_choiceHook(caption, names);
  QStringList items;
  for (const std::string& n : names) items << FromBytes(n);
  TWindow* main = GetWindowPtr(MainHandle());
  bool ok = false;
  QString item = QInputDialog::getItem(main ? main->GetWidget() : nullptr, FromBytes(caption), QString(),
                                       items, 0, false, &ok);
  return ok ? int(items.indexOf(item)) + 1 : 0;
}

}  // namespace

void SetDocChoiceHook(TChoiceHook hook) {
  g_choiceHook = std::move(hook);
}

DEFINE_RESPONSE_TABLE(TDocManager)
EV_COMMAND(CM_FILENEW, CmFileNew), EV_COMMAND(CM_FILEOPEN, CmFileOpen), EV_COMMAND(CM_FILECLOSE, CmFileClose),
    EV_COMMAND(CM_FILESAVE, CmFileSave), EV_COMMAND(CM_FILESAVEAS, CmFileSaveAs),
    EV_COMMAND(CM_VIEWCREATE, CmViewCreate), EV_COMMAND_ENABLE(CM_FILENEW, CeFileNew),
    EV_COMMAND_ENABLE(CM_FILEOPEN, CeFileOpen), EV_COMMAND_ENABLE(CM_FILECLOSE, CeFileClose),
    EV_COMMAND_ENABLE(CM_FILESAVE, CeFileSave), EV_COMMAND_ENABLE(CM_FILESAVEAS, CeFileSaveAs),
    EV_COMMAND_ENABLE(CM_VIEWCREATE, CeViewCreate), END_RESPONSE_TABLE;

// The manager that was current is remembered, so that the destructor can make it current again.
TDocManager::TDocManager(int mode)
    : mode_(mode), self_(std::make_shared<TDocManager*>(this)), previous_(g_current) {
  g_current = this;
}

// Clears *self_ before deleting, so callbacks still waiting find no manager and do nothing.
TDocManager::~TDocManager() {
  if (g_current == this) g_current = previous_;
  if (TApplication* app = GetApplicationObject(); app && app->GetDocManager() == this)
    app->SetDocManager(nullptr);
  *self_ = nullptr;
  // Both lists are emptied before the first deletion, so a view that reports closing meanwhile
  // finds its document neither listed nor open and starts no second close.
  std::vector<TDocument*> all = docs_;
  all.insert(all.end(), closed_.begin(), closed_.end());
  docs_.clear();
  closed_.clear();
  for (TDocument* doc : all) {
    doc->SetClosing();
    doc->SetDocManager(nullptr);
    DeleteNow(doc);
  }
}

TDocManager* TDocManager::Current() {
  return g_current;
}

bool TDocManager::HasDocument(const TDocument* doc) const {
  return doc && std::find(docs_.begin(), docs_.end(), doc) != docs_.end();
}

// Looks from the command target (without a main window, from the focus window) for the view that
// contains it. The first match in docs_ order wins.
TDocument* TDocManager::GetCurrentDoc() {
  TApplication* app = GetApplicationObject();
  TWindow* main = app ? app->GetMainWindow() : nullptr;
  TWindow* target = main ? main->GetCommandTarget() : GetWindowPtr(GetFocus());
  if (!target) return nullptr;
  for (TDocument* doc : docs_)
    for (TView* v : doc->GetViews()) {
      // A closed view stays attached until its deferred deletion and must not make its document
      // current.
      if (v->HasClosed()) continue;
      TWindow* w = v->GetWindow();
      // A view can also claim the window by answering vnIsWindow, which covers one whose GetWindow
      // gives null.
      if ((w && target->IsChildOf(w)) ||
          v->VnNotify(vnIsWindow, reinterpret_cast<LPARAM>(target->GetHandle())))
        return doc;
    }
  return nullptr;
}

TDocTemplate* TDocManager::MatchTemplate(const char* path) {
  for (TDocTemplate* t : TDocTemplate::List())
    if (t->IsVisible() && t->MatchesName(path)) return t;
  return nullptr;
}

std::vector<TDocTemplate*> TDocManager::VisibleTemplates(bool forNew) const {
  std::vector<TDocTemplate*> out;
  for (TDocTemplate* t : TDocTemplate::List())
    if (t->IsVisible() && !(forNew && t->IsFlagSet(dtReadOnly))) out.push_back(t);
  return out;
}

TDocument* TDocManager::CreateAnyDoc(const char* path, uint32_t flags) {
  return CreateAnyDocOf(path, flags, true);
}

// For New, a single template is taken without asking. For Open the dialog always runs, with the
// path only as its initial file name; one too long for the buffer leaves that name empty.
TDocument* TDocManager::CreateAnyDocOf(const char* path, uint32_t flags, bool refuseLoaded) {
  const bool isNew = (flags & dtNewDoc) != 0;
  std::vector<TDocTemplate*> templates = VisibleTemplates(isNew);
  if (templates.empty()) return nullptr;
  char buffer[MAX_PATH + 1] = {};
  int chosen = 0;
  if (isNew) {
    chosen = templates.size() == 1 ? 1 : SelectDocType(templates);
  } else {
    if (path && std::strlen(path) < sizeof buffer) std::strcpy(buffer, path);
    chosen = SelectDocPath(templates, buffer, int(sizeof buffer), flags, false);
  }
  if (chosen < 1 || chosen > int(templates.size())) return nullptr;
  if (!isNew && refuseLoaded)
    for (TDocument* doc : docs_)
      if (doc->GetDocPath() == buffer) {
        PostDocError(doc, "The document is open already.");
        return nullptr;
      }
  return CreateDoc(templates[size_t(chosen - 1)], isNew ? nullptr : buffer, nullptr, flags);
}

// The template must be set before InitDoc, which reads the flags and makes the view from it.
TDocument* TDocManager::CreateDoc(TDocTemplate* tpl, const char* path, TDocument* parent, uint32_t flags) {
  if (!tpl) return nullptr;
  TDocument* doc = tpl->ConstructDoc(parent);
  if (!doc) return nullptr;
  doc->SetTemplate(tpl);
  return InitDoc(doc, path, flags);
}

// Takes over the document: on a failed open it is deleted here, so the caller must use only the
// returned pointer.
TDocument* TDocManager::InitDoc(TDocument* doc, const char* path, uint32_t flags) {
  if (!doc) return nullptr;
  TDocTemplate* tpl = doc->GetTemplate();
  // Exclusive or, so a caller's flag toggles the template's. dtNewDoc (0x80000000) with a
  // template's dtAutoDelete (0x40000000) gives 0xC0000000, but passing dtAutoOpen to a template
  // that has it switches the opening off.
  flags ^= tpl ? tpl->GetFlags() : 0;
  doc->SetFlags(flags);
  doc->SetDocManager(this);
  const bool isNew = (flags & dtNewDoc) != 0;
  if (isNew) {
    doc->SetDocPath(nullptr);
    doc->SetTitle("Untitled");
  } else {
    doc->SetDocPath(path);
    doc->SetTitle(FileTitle(doc->GetDocPath()).c_str());
    // a file that must exist and does not (or a path too long for the program's fields) opens nothing
    bool missing = (flags & dtFileMustExist) && !IsExistingFile(path);
    // MAX_PATH - 1 characters still pass, which leaves room for the NUL in a field of MAX_PATH
    // bytes.
    bool tooLong = path && std::strlen(path) > MAX_PATH - 1;
    // Open is tried only when both checks passed and dtAutoOpen is set; without that flag the
    // document just keeps the path.
    if (missing || tooLong || ((flags & dtAutoOpen) && !doc->Open(ofRead, path))) {
      PostDocError(doc, kUnableToOpenDocument);
      doc->SetDocManager(nullptr);
      delete doc;
      return nullptr;
    }
  }
  // Listed before the view is made, because ViewClosing and CloseDoc work on listed documents and
  // the view may already close during its creation.
  Adopt(*doc);
  if (!(flags & dtNoAutoView)) {
    TView* view = tpl ? tpl->CreateView(*doc, flags) : nullptr;
    // Without dtAutoDelete a document whose view could not be made stays open with no view.
    if (!view && (flags & dtAutoDelete)) {
      if (HasDocument(doc)) CloseDoc(*doc);
      return nullptr;
    }
  }
  // Making the view can have closed the document, so membership is checked again before the
  // pointer is handed out.
  return HasDocument(doc) ? doc : nullptr;
}

// Owns the view on failure: one that is not OK is deleted before the application hears of it.
TView* TDocManager::InitView(TView* view) {
  if (!view) return nullptr;
  if (!view->IsOK()) {
    delete view;
    return nullptr;
  }
  NotifyApplication(WM_VIEWCREATED, *view);
  if (TDocument* doc = view->GetDocument()) view->SetDocTitle(doc->GetTitle().c_str(), 0);
  return view;
}

// With dtSingleView, a template is left out while the document has an open view of its kind;
// closed views awaiting deletion do not count.
TView* TDocManager::CreateAnyView(TDocument& doc, uint32_t flags) {
  std::vector<TDocTemplate*> templates;
  for (TDocTemplate* t : TDocTemplate::List()) {
    if (!t->IsVisible() || !t->IsMyKindOfDoc(doc)) continue;
    bool has = false;
    if (t->IsFlagSet(dtSingleView))
      for (TView* v : doc.GetViews()) has = has || (!v->HasClosed() && t->IsMyKindOfView(*v));
    if (!has) templates.push_back(t);
  }
  if (templates.empty()) return nullptr;
  int chosen = templates.size() == 1 ? 1 : SelectViewType(templates);
  if (chosen < 1 || chosen > int(templates.size())) return nullptr;
  return templates[size_t(chosen - 1)]->CreateView(doc, flags);
}

int TDocManager::SelectDocType(const std::vector<TDocTemplate*>& templates) {
  return Choose("Select document type", templates, false);
}

int TDocManager::SelectViewType(const std::vector<TDocTemplate*>& templates) {
  return Choose("Select view type", templates, true);
}

// Runs the dialog and reports the template by the filter the user left selected. The buffer is
// both input (initial name) and output; on cancel it is unchanged.
int TDocManager::SelectDocPath(const std::vector<TDocTemplate*>& templates, char* path, int pathLen,
                               uint32_t flags, bool save, TDocument* doc) {
  if (templates.empty() || !path || pathLen <= 0) return 0;
  TFileDialogData data;
  size_t pre = 0;
  for (size_t i = 0; i < templates.size(); ++i) {
    data.Filters.emplace_back(templates[i]->GetDescription(), templates[i]->GetFileFilter());
    // Save starts at the document's own template, Open at the one marked dtSelected. If the second
    // of three is marked, pre is 1 and the filter index 2; without a match the first is used.
    if (save ? (doc && templates[i] == doc->GetTemplate()) : templates[i]->IsFlagSet(dtSelected)) pre = i;
  }
  TDocTemplate* preset = templates[pre];
  data.FilterIndex = int(pre) + 1;
  // The mask drops document flags such as dtAutoOpen (0x08000000) and keeps dialog bits such as
  // dtHideReadOnly (0x4).
  data.Flags = (flags | preset->GetFlags()) & dtDialogMask;
  data.InitialDir = preset->GetDirectory();
  data.DefExt = preset->GetDefaultExt();
  data.FileName = path;
  bool ok = save ? GetSaveFileName(MainHandle(), data) : GetOpenFileName(MainHandle(), data);
  if (!ok) return 0;
  // The index picks an element below, so a value outside the list is brought to the nearest end: 0
  // becomes 1.
  int chosen = std::clamp(data.FilterIndex, 1, int(templates.size()));
  // Moves the mark, so that among these templates only the chosen one is preset next time.
  for (TDocTemplate* t : templates) t->ClearFlag(dtSelected);
  templates[size_t(chosen - 1)]->SetFlag(dtSelected);
  // a path cut to fit would name another file
  if (data.FileName.size() >= size_t(pathLen)) {
    path[0] = '\0';
    PostDocError(doc, save ? "Unable to save document." : kUnableToOpenDocument);
    return 0;
  }
  std::memcpy(path, data.FileName.c_str(), data.FileName.size() + 1);
  return chosen;
}

// Returns whether closing may go on. Yes on a document without a path leads to SaveAs, so
// cancelling that dialog refuses the close too.
bool TDocManager::FlushDoc(TDocument& doc) {
  std::string text = "Do you want to save the changes to \"" +
                     (doc.GetTitle().empty() ? std::string("Untitled") : doc.GetTitle()) + "\"?";
  switch (MessageBox(MainHandle(), text.c_str(), AppName(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return doc.GetDocPath().empty() ? SaveAs(doc) : doc.Commit(true);
    case IDNO:
      return true;
    default:
      return false;
  }
}

// The document and views stay valid after a true result until the current message ends, so a
// view's handler can call this and return normally.
bool TDocManager::CloseDoc(TDocument& doc) {
  if (!doc.Close()) {
    PostDocError(&doc, kUnableToCloseDocument);
    return false;
  }
  // Must come before the windows go: it marks the document closing, which makes ViewClosing return
  // early instead of closing it again.
  Release(doc);
  TApplication* app = GetApplicationObject();
  TWindow* main = app ? app->GetMainWindow() : nullptr;
  for (TView* v : doc.GetViews()) {
    TWindow* w = v->GetWindow();
    if (!w || !w->HWindow) {
      v->ViewWindowClosing();
      continue;
    }
    // a page window that holds only this view goes with it
    auto* frame = dynamic_cast<TFrameWindow*>(w->GetParent());
    // The main window is spared even when the view is its client; then only the view's window is
    // destroyed.
    if (frame && frame != main && frame->GetClientWindow() == w)
      frame->Destroy();
    else
      w->Destroy();
    v->ViewWindowClosing();
  }
  return true;
}

bool TDocManager::AskAndCloseDoc(TDocument& doc) {
  return doc.CanClose() && CloseDoc(doc);
}

// The document may be null, as when SelectDocPath reports an error for Open.
void TDocManager::PostDocError(TDocument*, const char* text) {
  MessageBox(MainHandle(), text, AppName(), MB_OK | MB_ICONEXCLAMATION);
}

void TDocManager::Adopt(TDocument& doc) {
  if (!HasDocument(&doc)) docs_.push_back(&doc);
}

// Safe to repeat: a document already in closed_ is not queued for a second deletion.
void TDocManager::Release(TDocument& doc) {
  doc.SetClosing();
  docs_.erase(std::remove(docs_.begin(), docs_.end(), &doc), docs_.end());
  if (std::find(closed_.begin(), closed_.end(), &doc) != closed_.end()) return;
  closed_.push_back(&doc);
  std::weak_ptr<TDocManager*> self = self_;
  // The callback holds a weak pointer and an address. It compares the address with closed_ before
  // use, since FlushClosed may have deleted the document already.
  PostDeferred([self, &doc] {
    auto alive = self.lock();
    if (!alive || !*alive) return;
    TDocManager* m = *alive;
    auto it = std::find(m->closed_.begin(), m->closed_.end(), &doc);
    if (it == m->closed_.end()) return;
    m->closed_.erase(it);
    m->DeleteNow(&doc);
  });
}

// The swap keeps the loop on its own list and leaves callbacks already posted with nothing to
// find.
void TDocManager::FlushClosed() {
  std::vector<TDocument*> closed;
  closed.swap(closed_);
  for (TDocument* doc : closed) DeleteNow(doc);
}

// The views must be deleted here, because the document's destructor only unlinks them.
void TDocManager::DeleteNow(TDocument* doc) {
  for (TView* v : doc->GetViews()) delete v;
  delete doc;
}

// The application is told in every case; the rest applies only to a listed document that is not
// closing. The view must already answer HasClosed, or it would count as open and keep the
// document.
void TDocManager::ViewClosing(TView& view) {
  NotifyApplication(WM_VIEWCLOSED, view);
  TDocument* doc = view.GetDocument();
  if (!doc || doc->IsClosing() || !HasDocument(doc)) return;
  bool last = true;
  for (TView* v : doc->GetViews()) last = last && v->HasClosed();
  if (last && (doc->GetFlags() & dtAutoDelete)) {
    CloseDoc(*doc);
    return;
  }
  // the document stays: the closed view goes after the current message, unless its page window
  // or its document took it already
  std::weak_ptr<TDocManager*> self = self_;
  TView* gone = &view;
  PostDeferred([self, doc, gone] {
    auto alive = self.lock();
    if (!alive || !*alive || !(*alive)->HasDocument(doc)) return;
    std::vector<TView*> views = doc->GetViews();
    // Membership is tested first, so the view is not touched if it has been deleted since.
    if (std::find(views.begin(), views.end(), gone) != views.end() && gone->HasClosed()) delete gone;
  });
}

void TDocManager::NotifyApplication(UINT msg, TView& view) {
  TApplication* app = GetApplicationObject();
  LRESULT r = 0;
  if (app) app->Handle(msg, 0, reinterpret_cast<LPARAM>(&view), r);
}

// Offers only templates for this kind of document; with none, SelectDocPath returns 0 and nothing
// is saved.
bool TDocManager::SaveAs(TDocument& doc) {
  std::vector<TDocTemplate*> templates;
  for (TDocTemplate* t : VisibleTemplates(false))
    if (t->IsMyKindOfDoc(doc)) templates.push_back(t);
  char buffer[MAX_PATH + 1] = {};
  if (doc.GetDocPath().size() < sizeof buffer) std::strcpy(buffer, doc.GetDocPath().c_str());
  if (!SelectDocPath(templates, buffer, int(sizeof buffer),
                     dtOverwritePrompt | dtPathMustExist | dtHideReadOnly, true, &doc))
    return false;
  const std::string oldPath = doc.GetDocPath(), oldTitle = doc.GetTitle();
  // Commit takes no path, so the new one is set first and put back if saving fails. The title
  // changes only after success.
  doc.SetDocPath(buffer);
  if (!doc.Commit(true)) {
    doc.SetDocPath(oldPath.c_str());
    return false;
  }
  doc.SetTitle(FileTitle(buffer).c_str());
  return true;
}

// Commands

void TDocManager::CmFileNew() {
  CreateAnyDoc(nullptr, dtNewDoc);
}

void TDocManager::CmFileOpen() {
  CreateAnyDoc(nullptr, 0);
}

void TDocManager::CmFileClose() {
  if (TDocument* doc = GetCurrentDoc()) AskAndCloseDoc(*doc);
}

// A document without a path has nowhere to be written yet, so Save asks for a name.
void TDocManager::CmFileSave() {
  TDocument* doc = GetCurrentDoc();
  if (!doc) return;
  if (doc->GetDocPath().empty())
    SaveAs(*doc);
  else
    doc->Commit(true);
}

void TDocManager::CmFileSaveAs() {
  if (TDocument* doc = GetCurrentDoc()) SaveAs(*doc);
}

void TDocManager::CmViewCreate() {
  if (TDocument* doc = GetCurrentDoc()) CreateAnyView(*doc);
}

void TDocManager::CeFileNew(TCommandEnabler& ce) {
  ce.Enable(!VisibleTemplates(true).empty());
}
void TDocManager::CeFileOpen(TCommandEnabler& ce) {
  ce.Enable(!VisibleTemplates(false).empty());
}
void TDocManager::CeFileClose(TCommandEnabler& ce) {
  ce.Enable(GetCurrentDoc() != nullptr);
}
// Save needs unsaved changes, whereas Save As and Close need just a current document.
void TDocManager::CeFileSave(TCommandEnabler& ce) {
  TDocument* doc = GetCurrentDoc();
  ce.Enable(doc && doc->IsDirty());
}
void TDocManager::CeFileSaveAs(TCommandEnabler& ce) {
  ce.Enable(GetCurrentDoc() != nullptr);
}
void TDocManager::CeViewCreate(TCommandEnabler& ce) {
  ce.Enable(GetCurrentDoc() != nullptr);
}
