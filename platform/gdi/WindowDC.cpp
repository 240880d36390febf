// Contexts on a window's back buffer.
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"
#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace {
struct Counts {
  std::mutex mutex;
  std::unordered_map<HWND, int> map;
};
Counts& TheCounts() {
  static Counts* c = new Counts;  // never destroyed: see DC.cpp
  return *c;
}
}  // namespace

void gdi::CountContext(HWND hwnd, int delta) {
  Counts& c = TheCounts();
  std::lock_guard<std::mutex> l(c.mutex);
  int& n = c.map[hwnd];
  n += delta;
  if (n <= 0) c.map.erase(hwnd);
}

int gdi::LiveContexts(HWND hwnd) {
  Counts& c = TheCounts();
  std::lock_guard<std::mutex> l(c.mutex);
  auto it = c.map.find(hwnd);
  return it == c.map.end() ? 0 : it->second;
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
    // Off the user-interface thread the lock may be gone by now and the window with it: the
    // buffer is shown by handle, never through the window object.
    if (c.showOnEnd) {
      if (!MessageQueue::IsUiThread())
        MessageQueue::Post(MessageQueue::Kind::Invalidate, hwnd_, 1, 0, 0);
      else if (TWindow* w = GetWindowPtr(hwnd_))
        w->BufferChanged();
    }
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
