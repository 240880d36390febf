#pragma once
// The page document: the page settings and the ordered list of controls (drawing and tab order),
// read from and written to an LNX page file, exported as CSV, and guarded by a re-entrant lock that
// every walk of the list takes.
#include <memory>
#include <string>
#include <vector>

#include "pages/QORCtrl.h"
#include "pages/QORPageLink.h"
#include "platform/base/Threads.h"
#include "platform/docview/Document.h"

class TWindow;

// View notifications of the page document; the item is the control's index where one applies.
constexpr int vnControlAdded = 100;
constexpr int vnControlDeleted = 101;
constexpr int vnControlModified = 102;
constexpr int vnPageChanged = 103;
constexpr int vnControlsReordered = 104;

class LNXDocument : public TFileDocument {
 public:
  explicit LNXDocument(TDocument* parent = nullptr);
  ~LNXDocument() override;

  // Reads the page (the path, when given, becomes the document's). Always true.
  bool Open(int mode, const char* path = nullptr) override;
  bool Close() override;
  // Writes the page when changed or forced. A failed write is reported, keeps the page changed and
  // answers false; so does a page whose file was not read completely, which is never overwritten.
  bool Commit(bool force = false) override;
  bool Revert(bool clear = false) override;
  bool IsOpen() override { return !IsEmpty(); }  // holds a control

  // List operations (user-interface thread). The list owns its controls and never holds a null.
  void AddControl(QORCtrl* control);
  void InsertControl(QORCtrl* control, int index);
  QORCtrl* GetControl(int index);
  // Stores control at index; the caller keeps the control it replaces.
  void SetControl(QORCtrl* control, int index);
  void DeleteControl(int index);
  void DeleteAllControls();
  void ClearControls();  // deletes every control, no notification, changed flag untouched
  bool IsEmpty() const;
  int GetControlCount() const;
  void PageChanged();  // after the page settings were edited in place
  void SortByPosition(bool leftToRight);
  // The index of the control under p (page units) from start on, innermost of nested ones; or -1.
  int HitTest(const TPoint& p, int start = 0);

  // Walks of the list, each under the lock, in list order.
  void UpdateControls(QORDrawContext& dc);
  void DrawControls(QORDrawContext& dc);
  void CreateControlWindows(TWindow* view);
  void AddControlToolTips(TWindow* view);
  void DestroyControlWindows();
  void DisableControlWindows();
  void EnableControlWindows();
  void PrepareImageLinks(TWindow* view);

  // The page file. Read appends to the list; false when the file existed but could not be read
  // completely. Raises TXStream for an unregistered class name (Open catches it).
  bool ReadPage();
  bool ReadPage(ipstream& is);
  bool WritePage();  // false when the file could not be written (the old file then stays)
  void WritePage(opstream& os);
  bool ExportText(const char* path);  // the CSV export

  // True while the page read last from the document's file was incomplete: that file is not
  // overwritten, since the part that was not read would be lost.
  bool IsIncomplete() const { return !incompletePath_.empty() && incompletePath_ == GetDocPath(); }

  QORPageLink& GetPageLink() { return pageLink_; }
  TCriticalSection& GetLock() { return lock_; }

 private:
  template <class F>
  void ForEach(F f);
  template <class F>
  void ForEachWindowControl(F f);

  QORPageLink pageLink_;
  std::vector<std::unique_ptr<QORCtrl>> controls_;
  mutable TCriticalSection lock_;
  bool pageRead_ = false;       // the page file has been read once
  std::string incompletePath_;  // the file whose last read was incomplete
  std::string writeError_;
};
