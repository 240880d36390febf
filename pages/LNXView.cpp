#include "pages/LNXView.h"

#include "platform/window/Application.h"

LNXView::LNXView(LNXDocument& doc, TWindow* parent) : QORLayoutWindow(parent), TView(doc), Doc(&doc) {}

LNXView::~LNXView() {
  StopRefresh();
}

bool LNXView::CanClose() {
  return TWindow::CanClose() && CanCloseDocument();
}

bool LNXView::VnIsWindow(HWND hwnd) {
  TWindow* w = GetWindowPtr(hwnd);
  return w && w->IsChildOf(this);
}

TThread::THandle LNXView::StartRefresh() {
  THandle h = Start();
  if (h) SetPriority(THREAD_PRIORITY_HIGHEST);
  return h;
}

void LNXView::StopRefresh() {
  if (GetStatus() != Running) return;
  Terminate();
  WaitForExit(INFINITE);
}

int LNXView::Run() {
  TMutex& loopLock = GetMessageLoopMutex();
  TWaitable* waitSet[2] = {&loopLock, &StopEvent()};
  for (;;) {
    // the period, cut short by a stop
    if (WaitFor(StopEvent(), RefreshPeriodMs) == WAIT_OBJECT_0) return 0;
    DWORD r = WaitForAny(waitSet, 2, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) return 0;
    if (r != WAIT_OBJECT_0) return -1;
    struct TRelease {
      TMutex& m;
      ~TRelease() { m.Release(); }
    } release{loopLock};  // on every way out of the pass
    try {
      Refresh();
    } catch (...) {
      // a failed pass is dropped; the next one comes a period later
    }
  }
}

void LNXView::CleanupWindow() {
  StopRefresh();
  TWindow::CleanupWindow();
}
