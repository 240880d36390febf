// Contexts on a window's back buffer.
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"
#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace {
std::mutex g_countMutex;
std::unordered_map<HWND, int> g_counts;
}  // namespace

void gdi::CountContext(HWND hwnd, int delta) {
  std::lock_guard<std::mutex> l(g_countMutex);
  int& n = g_counts[hwnd];
  n += delta;
  if (n <= 0) g_counts.erase(hwnd);
}

int gdi::LiveContexts(HWND hwnd) {
  std::lock_guard<std::mutex> l(g_countMutex);
  auto it = g_counts.find(hwnd);
  return it == g_counts.end() ? 0 : it->second;
}

TWindowDC::TWindowDC(HWND hwnd) : hwnd_(hwnd) {
  TDCCore& c = *core_;
  c.hwnd = hwnd;
  // Another thread must hold the message-loop lock; the user-interface thread takes it, so a
  // refresh thread never draws into the same buffer at the same time.
  if (!gdi::MayDrawOnWindows()) return;
  if (MessageQueue::IsUiThread() && !GetMessageLoopMutex().IsOwnedByCaller()) {
    GetMessageLoopMutex().Acquire();
    c.ownsLock = true;
  }
  TWindow* w = GetWindowPtr(hwnd);
  if (!w || !w->GetBackBuffer(true)) return;
  gdi::CountContext(hwnd, +1);
  c.valid = true;
  c.showOnEnd = true;
}

TWindowDC::~TWindowDC() {
  TDCCore& c = *core_;
  if (c.valid) {
    gdi::CountContext(hwnd_, -1);
    if (TWindow* w = GetWindowPtr(hwnd_))
      if (c.showOnEnd) w->BufferChanged();
  }
  c.valid = false;  // a TDC still attached to the handle draws nothing from here on
  gdi::UnregisterCore(c.handle);
  if (c.ownsLock) GetMessageLoopMutex().Release();
  c.ownsLock = false;
}

TPaintDC::TPaintDC(TWindow& window) : TWindowDC(window.HWindow) {
  Ps.rcPaint = window.Data().paintRect;
  Ps.fErase = window.Data().paintErase;
  core_->showOnEnd = false;  // the paint shows the buffer itself
  // Painting is clipped to the part being painted, as on Windows.
  if (core_->valid && !Ps.rcPaint.IsEmpty()) IntersectClipRect(Ps.rcPaint);
}

TPaintDC::~TPaintDC() = default;
