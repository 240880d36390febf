#pragma once
// Documents of the document/view model: a document holds the data (a file path, a title, the
// changed flag) and tells its attached views about changes by notification id and item.
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

class TView;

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
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  virtual bool Open(int mode, const char* path = nullptr);
  virtual bool Close() { return true; }
  virtual bool Commit(bool force = false);  // sends vnCommit (force), clears the changed flag
  virtual bool Revert(bool clear = false);  // sends vnRevert (clear), clears the changed flag
  virtual bool IsOpen() { return false; }

  virtual bool IsDirty() { return dirty_; }
  void SetDirty(bool dirty = true) { dirty_ = dirty; }

  TDocument* GetParentDoc() const { return parent_; }
  const std::string& GetDocPath() const { return path_; }
  virtual void SetDocPath(const char* path) { path_ = path ? path : ""; }
  const std::string& GetTitle() const { return title_; }
  virtual void SetTitle(const char* title) { title_ = title ? title : ""; }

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
