#pragma once
// Documents of the document/view model: a document holds the data (a file path, a title, the
// changed flag) and tells its attached views about changes by notification id and item.
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

class TView;
class TDocTemplate;
class TDocManager;

// Notifications of the framework itself; a document class adds its own from 100 on.
constexpr int vnCommit = 5;
constexpr int vnRevert = 6;
constexpr int vnIsWindow = 8;

// Open modes.
constexpr int ofRead = 0x0001;
constexpr int ofWrite = 0x0002;
constexpr int ofReadWrite = ofRead | ofWrite;

class TDocument {
 public:
  explicit TDocument(TDocument* parent = nullptr) : parent_(parent) {}
  // Views still attached learn that it is gone (the document manager deletes its documents' views).
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  virtual bool Open(int mode, const char* path = nullptr);
  virtual bool Close() { return true; }
  virtual bool Commit(bool force = false);  // sends vnCommit (force), clears the changed flag
  virtual bool Revert(bool clear = false);  // sends vnRevert (clear), clears the changed flag
  virtual bool IsOpen() { return false; }
  // True when the document may close: a changed document asks its manager whether to save it.
  virtual bool CanClose();

  virtual bool IsDirty() { return dirty_; }
  void SetDirty(bool dirty = true) { dirty_ = dirty; }

  TDocument* GetParentDoc() const { return parent_; }
  const std::string& GetDocPath() const { return path_; }
  virtual void SetDocPath(const char* path) { path_ = path ? path : ""; }
  const std::string& GetTitle() const { return title_; }
  // The title also becomes the caption of every view's page window (or of the single frame).
  virtual void SetTitle(const char* title);

  // Set by the document manager when it creates the document.
  TDocTemplate* GetTemplate() const { return template_; }
  void SetTemplate(TDocTemplate* tpl) { template_ = tpl; }
  TDocManager* GetDocManager() const { return manager_; }
  void SetDocManager(TDocManager* manager) { manager_ = manager; }
  // The document's flags: the caller's combined with its template's (dt... of DocTemplate.h).
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  // True once the document is being closed: its views no longer count, a last view going away
  // deletes nothing more.
  bool IsClosing() const { return closing_; }
  void SetClosing() { closing_ = true; }

  void AttachView(TView& view);
  void DetachView(TView& view);
  std::vector<TView*> GetViews() const { return views_; }
  // Sends the notification to every attached view but exclude; true when every view handled it.
  // A view detached by an earlier view's answer is not called.
  bool NotifyViews(int event, LPARAM item = 0, TView* exclude = nullptr);
  // The first view that answers the query with true, or none.
  TView* QueryViews(int event, LPARAM item = 0, TView* exclude = nullptr);

 private:
  bool IsAttached(const TView* view) const;

  TDocument* parent_;
  std::string path_;
  std::string title_;
  bool dirty_ = false;
  std::vector<TView*> views_;
  TDocTemplate* template_ = nullptr;
  TDocManager* manager_ = nullptr;
  uint32_t flags_ = 0;
  bool closing_ = false;
};

// A document kept in a file: open while its file has been opened (read), until closed.
class TFileDocument : public TDocument {
 public:
  using TDocument::TDocument;

  bool Open(int mode, const char* path = nullptr) override;
  bool Close() override;
  bool IsOpen() override { return open_; }

 protected:
  void SetOpen(bool open) { open_ = open; }

 private:
  bool open_ = false;
};
