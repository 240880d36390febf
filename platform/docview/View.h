#pragma once
// A view of a document: attached to its document while it exists, it receives the document's
// notifications. A window view (one whose GetWindow answers its window) lives in a page window of
// the frame; the document manager hears when it is made and when it closes.
#include <memory>

#include "platform/base/ResponseTable.h"
#include "platform/docview/Document.h"

class TWindow;
class TMenuDescr;

// The document manager tells the application object about views: lParam is the TView*.
constexpr UINT WM_VIEWCREATED = 0x7F10;
constexpr UINT WM_VIEWCLOSED = 0x7F11;

class TView {
 public:
  explicit TView(TDocument& document);
  // Detaches from the document; a window view that had not closed yet tells the manager now, and
  // an auto-delete document goes with its last view.
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // The document, or none once the document has been destroyed.
  TDocument* GetDocument() const { return document_; }

  // The view's window, for views that are windows; none otherwise.
  virtual TWindow* GetWindow() { return nullptr; }
  // False when the view could not be made (its window shows nothing of the document).
  virtual bool IsOK() { return true; }
  // The name under which view types are offered.
  virtual const char* GetViewName() { return "View"; }
  // The menu merged into the frame's while the view is shown; none when it has none.
  TMenuDescr* GetViewMenu() const { return menu_.get(); }
  void SetViewMenu(TMenuDescr* menu);  // takes it over

  // A notification of the document: its id and item. True when the view handled it (for a query
  // such as vnIsWindow: the answer).
  virtual bool VnNotify(int event, LPARAM item) {
    (void)event;
    (void)item;
    return false;
  }
  // The document's title for the caption: a window view passes it to its page window (a page
  // window of the multi-document frame shows it; the single frame shows "<app> - <title>").
  virtual void SetDocTitle(const char* title, int index);

  // For window views. True when the view may close: the document's question when it is its last view.
  bool CanCloseDocument();
  // The view's window is going: the manager is told once, and the document closes with its last
  // view (auto-delete). The view object itself is deleted later, by its page window or document.
  void ViewWindowClosing();
  bool HasClosed() const { return closed_; }

 private:
  friend class TDocument;
  TDocument* document_;
  std::unique_ptr<TMenuDescr> menu_;
  bool closed_ = false;
};

// Response-table entries for the document manager's view notifications: void fn(TView& view).
namespace TCrack {
template <class T, class F>
LRESULT View(T* o, F f, WPARAM, LPARAM l) {
  return (o->*f)(*reinterpret_cast<TView*>(l)), 0;
}
}  // namespace TCrack
#define EV_VIEWCREATED(fn) TAVREL_EV_(WM_VIEWCREATED, 0, -1, View, fn)
#define EV_VIEWCLOSED(fn) TAVREL_EV_(WM_VIEWCLOSED, 0, -1, View, fn)
