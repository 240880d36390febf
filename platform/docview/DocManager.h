#pragma once
// The document manager: the documents of the program, made from the templates; the New, Open,
// Close, Save, Save As and view-creation commands with their enablers; the file dialogs, the choice
// of document and view type; the current document (the one of the active page window); the
// document error box; and the view-created and view-closed notifications to the application.
// User-interface thread only.
//
// Closing a document takes its views' windows down at once (their page windows go with them) and
// deletes the document and its views after the current message, since a view's own handler may be
// what closed it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ResponseTable.h"
#include "platform/docview/DocTemplate.h"

class TDocument;
class TView;
class TWindow;

constexpr int dmSDI = 1;   // one document at a time
constexpr int dmMDI = 2;   // page windows of a multi-document frame
constexpr int dmMenu = 4;  // the File menu's commands are the manager's

// Document error texts (string ids 32504, 32505).
constexpr const char* kUnableToOpenDocument = "Unable to open document.";
constexpr const char* kUnableToCloseDocument = "Unable to close document.";

// Tests: answers the document-type and view-type choice (names in order; 1-based answer, 0 cancels).
using TChoiceHook = std::function<int(const std::string& caption, const std::vector<std::string>& names)>;
void SetDocChoiceHook(TChoiceHook hook);  // empty: a real dialog asks

class TDocManager : public TEventHandler {
 public:
  explicit TDocManager(int mode);
  ~TDocManager() override;  // deletes every document and its views
  TDocManager(const TDocManager&) = delete;
  TDocManager& operator=(const TDocManager&) = delete;

  // The manager that the templates use: the one constructed last and still alive.
  static TDocManager* Current();

  int GetMode() const { return mode_; }
  bool IsSingle() const { return (mode_ & dmSDI) != 0; }
  const std::vector<TDocument*>& GetDocuments() const { return docs_; }
  bool HasDocument(const TDocument* doc) const;
  // The document whose view is the active page window (or holds the focus); none without one.
  TDocument* GetCurrentDoc();
  // The first visible template whose filter matches the file name, or none.
  TDocTemplate* MatchTemplate(const char* path);

  // New (flags with dtNewDoc) or Open: the user chooses the type (and the file); none when nothing
  // was chosen or made. A file that is open already is not opened a second time.
  virtual TDocument* CreateAnyDoc(const char* path, uint32_t flags = 0);
  // A further view of the document, of a type the user chooses.
  virtual TView* CreateAnyView(TDocument& doc, uint32_t flags = 0);
  // The template's document with the path, initialised.
  TDocument* CreateDoc(TDocTemplate* tpl, const char* path, TDocument* parent = nullptr, uint32_t flags = 0);
  // Combines the flags with the template's, sets the path or the untitled name, opens the file
  // (auto-open; failure: "Unable to open document." and the document deleted), adopts the document
  // and makes the template's view (failure: the auto-delete document is closed and deleted). The
  // document, or none.
  TDocument* InitDoc(TDocument* doc, const char* path, uint32_t flags);
  // A constructed view: tells the application (WM_VIEWCREATED); a view that is not OK is deleted.
  TView* InitView(TView* view);

  // 1-based number of the chosen template, 0 for none. The type choice asks only for several.
  virtual int SelectDocType(const std::vector<TDocTemplate*>& templates);
  virtual int SelectViewType(const std::vector<TDocTemplate*>& templates);
  // The open or save dialog over the templates' filters; the chosen path goes into the buffer.
  virtual int SelectDocPath(const std::vector<TDocTemplate*>& templates, char* path, int pathLen,
                            uint32_t flags, bool save, TDocument* doc = nullptr);

  // The save question for a changed document: Yes saves, No keeps the file, Cancel refuses.
  virtual bool FlushDoc(TDocument& doc);
  // Closes the document: Close (refused: "Unable to close document.", false), out of the list, its
  // views' windows taken down; the objects go after the current message. No question is asked.
  bool CloseDoc(TDocument& doc);
  // The question, then CloseDoc. False when refused or when closing failed.
  bool AskAndCloseDoc(TDocument& doc);
  // The document error box, owned by the main window.
  void PostDocError(TDocument* doc, const char* text);

  // From a view whose window is going (or which goes without one): tells the application
  // (WM_VIEWCLOSED); an auto-delete document closes with its last view.
  void ViewClosing(TView& view);

  // Commands and enablers.
  void CmFileNew();
  void CmFileOpen();
  void CmFileClose();
  void CmFileSave();
  void CmFileSaveAs();
  virtual void CmViewCreate();
  void CeFileNew(TCommandEnabler& ce);
  void CeFileOpen(TCommandEnabler& ce);
  void CeFileClose(TCommandEnabler& ce);
  void CeFileSave(TCommandEnabler& ce);
  void CeFileSaveAs(TCommandEnabler& ce);
  void CeViewCreate(TCommandEnabler& ce);

  // Tests: runs the deletions waiting for the end of the current message.
  void FlushClosed();

 protected:
  // The visible templates, in order; without the read-only ones for New.
  std::vector<TDocTemplate*> VisibleTemplates(bool forNew) const;
  TDocument* CreateAnyDocOf(const char* path, uint32_t flags, bool refuseLoaded);
  void Adopt(TDocument& doc);
  void Release(TDocument& doc);  // out of the list, to be deleted after the current message
  bool SaveAs(TDocument& doc);
  // Sends a notification to the application object (the main window's table when it has one).
  void NotifyApplication(UINT msg, TView& view);

 private:
  void DeleteNow(TDocument* doc);
  int mode_;
  std::vector<TDocument*> docs_;
  std::vector<TDocument*> closed_;  // released, deleted after the current message
  std::shared_ptr<TDocManager*> self_;
  TDocManager* previous_;

  DECLARE_RESPONSE_TABLE(TDocManager);
};
