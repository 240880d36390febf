#pragma once
// The base of the page views: a window showing an LNXDocument, with the refresh thread that
// updates the page every 100 ms while it holds the message-loop lock. The thread starts in
// set-up and is stopped and joined before the view is taken apart: when its window goes (also
// without a close question) and again in the destructor. A close that is refused leaves it running.
#include "pages/LNXDocument.h"
#include "pages/QORLayoutWindow.h"
#include "platform/docview/View.h"
#include "platform/window/Window.h"
#include "plc/KVThread.h"

class LNXView : public QORLayoutWindow, public TView, public KVThread {
 public:
  static constexpr DWORD RefreshPeriodMs = 100;

  LNXView(LNXDocument& doc, TWindow* parent = nullptr);
  ~LNXView() override;

  static const char* StaticName() { return "Control List View"; }
  const char* GetViewName() override { return StaticName(); }
  TWindow* GetWindow() override { return this; }
  LNXDocument& GetLNXDocument() { return *Doc; }

  // The window's own answer and, for the page's last view, the document's (the save question).
  bool CanClose() override;
  // The window is the view or one of its descendants.
  bool VnIsWindow(HWND hwnd);
  // Starts the refresh thread at the highest normal priority; 0 when it cannot start.
  THandle StartRefresh();
  // Stops the refresh thread and waits for it (nothing when it is not running).
  void StopRefresh();

  // One refresh pass (refresh thread, message-loop lock held).
  virtual void Refresh() = 0;

 protected:
  int Run() override;  // 0 when stopped, -1 when the wait failed
  void CleanupWindow() override;

  LNXDocument* Doc;
};
