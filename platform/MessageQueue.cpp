// The posted-message queue of the user-interface thread. Any thread appends; the user-interface
// thread drains it from a Qt event, so posted messages, timers and input share one loop.
#include <QCoreApplication>
#include <QEvent>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Application.h"
#include "platform/WindowImpl.h"

namespace {

// Where a sending thread waits for its answer. The result is stored before done is set, both under
// the mutex, so a woken sender reads a finished result.
struct SentWait {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  LRESULT result = 0;
  void Finish(LRESULT r) {
    std::lock_guard<std::mutex> l(m);
    result = r;
    done = true;
    cv.notify_all();
  }
};

// One queued item. For Invalidate, a msg.message of 1 means the buffer changed and wParam carries
// the erase flag; sent is filled only for Sent.
struct Entry {
  MessageQueue::Kind kind = MessageQueue::Kind::Post;
  MSG msg;
  bool hasRect = false;
  RECT rect{};
  std::shared_ptr<SentWait> sent;
};

std::mutex g_queueMutex;
std::deque<Entry> g_queue;
// True from the moment a wake event is posted until Drain takes the queue, so a burst of messages
// costs one Qt event. Guarded by g_queueMutex, like the queue.
bool g_wakePending = false;
QObject* g_pump = nullptr;  // lives on the user-interface thread
// Atomic because IsUiThread reads it without the lock. Until Start it holds the id of no thread,
// so IsUiThread answers false.
std::atomic<std::thread::id> g_uiThread{};
bool g_quitSeen = false;  // user-interface thread
int g_quitCode = 0;
const QEvent::Type kWake = QEvent::Type(QEvent::registerEventType());

void DispatchPosted(MSG& m) {
  TApplication* app = GetApplicationObject();
  // The time is that of dispatch, not of posting.
  m.time = GetTickCount();
  if (app && app->ProcessAppMsg(m)) return;
  // Messages without a window go to the application; for WM_COMMAND the low word is the command
  // id, so a wParam of 0x00010065 gives 0x65. A message whose window has gone is dropped.
  if (!m.hwnd) {
    LRESULT r = 0;
    if (app) app->Handle(m.message, m.wParam, m.lParam, r, m.message == WM_COMMAND ? LOWORD(m.wParam) : 0);
    return;
  }
  if (TWindow* w = GetWindowPtr(m.hwnd)) w->WindowProc(m.message, m.wParam, m.lParam);
}

void DispatchEntry(Entry& e) {
  switch (e.kind) {
    case MessageQueue::Kind::Post:
      DispatchPosted(e.msg);
      break;
    case MessageQueue::Kind::Invalidate:
      if (TWindow* w = GetWindowPtr(e.msg.hwnd)) {
        if (e.msg.message == 1)
          w->BufferChanged();
        else if (e.hasRect)
          w->InvalidateRect(TRect(e.rect), e.msg.wParam != 0);
        else
          w->Invalidate(e.msg.wParam != 0);
      }
      break;
    case MessageQueue::Kind::Sent: {
      LRESULT r = 0;
      try {
        r = SendMessage(e.msg.hwnd, e.msg.message, e.msg.wParam, e.msg.lParam);
      } catch (...) {
        // The sender is released even when the handler throws, or it would wait for ever.
        e.sent->Finish(0);
        throw;
      }
      e.sent->Finish(r);
      break;
    }
    case MessageQueue::Kind::Quit:
      break;
  }
}

// Call with the lock held and as the last step: the lock is dropped around postEvent, so the queue
// may have changed on return.
void WakeLocked(std::unique_lock<std::mutex>& l) {
  if (g_wakePending || !g_pump || g_queue.empty()) return;
  g_wakePending = true;
  QObject* pump = g_pump;
  l.unlock();
  QCoreApplication::postEvent(pump, new QEvent(kWake));
  l.lock();
}

void Drain() {
  std::deque<Entry> batch;
  {
    std::lock_guard<std::mutex> l(g_queueMutex);
    // Reset under the same lock as the swap, so a message arriving during dispatch posts a wake of
    // its own.
    g_wakePending = false;
    batch.swap(g_queue);
  }
  // Puts the unhandled rest in front of anything that arrived meanwhile, which keeps the posting
  // order.
  auto requeue = [&batch] {
    std::unique_lock<std::mutex> l(g_queueMutex);
    g_queue.insert(g_queue.begin(), std::make_move_iterator(batch.begin()),
                   std::make_move_iterator(batch.end()));
    WakeLocked(l);
  };
  while (!batch.empty()) {
    Entry e = std::move(batch.front());
    batch.pop_front();
    if (e.kind == MessageQueue::Kind::Quit) {
      g_quitSeen = true;
      g_quitCode = int(e.msg.wParam);
      TApplication* app = GetApplicationObject();
      if (app && app->IsRunning()) QCoreApplication::exit(g_quitCode);
      requeue();  // what follows the quit waits for the next loop
      return;
    }
    try {
      DispatchEntry(e);
    } catch (...) {
      // The entry that threw is already off the batch and is not tried again; those after it run
      // on a later wake.
      StoreHandlerException();
      requeue();
      return;
    }
  }
}

class TPump : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kWake) return QObject::event(e);
    Drain();
    return true;
  }
};

}  // namespace

namespace MessageQueue {

// Call on the user-interface thread: the pump belongs to the thread that creates it and gets its
// events there. Messages posted earlier have stayed in the queue, and WakeLocked now wakes for
// them. Later calls do nothing.
void Start() {
  std::unique_lock<std::mutex> l(g_queueMutex);
  if (g_pump) return;
  g_uiThread = std::this_thread::get_id();
  g_pump = new TPump;
  WakeLocked(l);
}

bool IsUiThread() {
  return g_uiThread.load() == std::this_thread::get_id();
}

bool Post(Kind kind, HWND hwnd, UINT msg, WPARAM w, LPARAM l, const RECT* rect) {
  Entry e;
  e.kind = kind;
  e.msg = MSG{hwnd, msg, w, l};
  if (rect) {
    e.hasRect = true;
    e.rect = *rect;
  }
  std::unique_lock<std::mutex> lock(g_queueMutex);
  g_queue.push_back(std::move(e));
  WakeLocked(lock);
  return true;
}

// Queues the message and blocks until the user-interface thread has handled it. The answer is 0 at
// once for a dead window, before Start, or when the caller owns the message-loop mutex, where
// waiting would lock both threads.
LRESULT SendFromOtherThread(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  if (GetMessageLoopMutex().IsOwnedByCaller()) return 0;  // the user-interface thread waits for us
  auto wait = std::make_shared<SentWait>();
  {
    Entry e;
    e.kind = Kind::Sent;
    e.msg = MSG{hwnd, msg, w, l};
    e.sent = wait;
    std::unique_lock<std::mutex> lock(g_queueMutex);
    if (!g_pump) return 0;
    g_queue.push_back(std::move(e));
    WakeLocked(lock);
  }
  std::unique_lock<std::mutex> lw(wait->m);
  // Testing done also covers an answer that arrived before the wait began.
  wait->cv.wait(lw, [&] { return wait->done; });
  return wait->result;
}

// Removes quits and whatever is addressed to no window, and keeps the window messages in order. A
// dropped Sent entry is finished with 0, since its sender is still blocked.
void DropApplicationMessages() {
  std::lock_guard<std::mutex> l(g_queueMutex);
  std::deque<Entry> keep;
  for (auto& e : g_queue) {
    if (e.kind == Kind::Post && !e.msg.hwnd) continue;
    if (e.kind == Kind::Quit) continue;
    if (e.kind == Kind::Sent && !e.msg.hwnd) {
      e.sent->Finish(0);
      continue;
    }
    keep.push_back(std::move(e));
  }
  g_queue.swap(keep);
}

// The code is written even when no quit has been seen; it is then 0.
bool QuitSeen(int* code) {
  if (code) *code = g_quitCode;
  return g_quitSeen;
}

void ResetQuit() {
  g_quitSeen = false;
  g_quitCode = 0;
}

}  // namespace MessageQueue

void PostQuitMessage(int exitCode) {
  // Queued like any message, so what was posted before it is handled first. The exit code travels
  // in wParam and is cast back to int, so -1 survives.
  MessageQueue::Post(MessageQueue::Kind::Quit, nullptr, WM_QUIT, WPARAM(exitCode), 0);
}
