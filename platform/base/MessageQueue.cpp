// The posted-message queue of the user-interface thread. Any thread appends and wakes the loop
// through an eventfd; the user-interface thread drains the queue from the fd's notifier, so posted
// messages, timers and input share one loop and no Qt object crosses threads.
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace {

// Where a sending thread sleeps until its message is answered. Sender and queue entry share it
// through a shared_ptr, so it outlives whichever of them lets go first.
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

// One queued item; kind decides which fields count. Only Sent fills sent and only Call fills call,
// while hasRect tells an Invalidate of one rectangle from one of the whole window.
struct Entry {
  MessageQueue::Kind kind = MessageQueue::Kind::Post;
  MSG msg;
  bool hasRect = false;
  RECT rect{};
  std::shared_ptr<SentWait> sent;
  std::function<void(TWindow&)> call;
};

std::mutex g_queueMutex;
std::deque<Entry> g_queue;
// True from the write to the eventfd until Drain reads it, so a burst of posts costs one wake-up.
// Guarded by g_queueMutex.
bool g_wakePending = false;
int g_wakeFd = -1;  // set once the pump runs
std::atomic<std::thread::id> g_uiThread{};
bool g_quitSeen = false;  // user-interface thread
int g_quitCode = 0;

void DispatchPosted(MSG& m) {
  TApplication* app = GetApplicationObject();
  m.time = GetTickCount();
  if (app && app->ProcessAppMsg(m)) return;
  // Without a window the message goes to the application's own response table. Only WM_COMMAND
  // entries are matched by id, so other messages pass 0.
  if (!m.hwnd) {
    LRESULT r = 0;
    if (app) app->Handle(m.message, m.wParam, m.lParam, r, m.message == WM_COMMAND ? LOWORD(m.wParam) : 0);
    return;
  }
  // The handle is looked up at dispatch, not at posting: a window destroyed in between just loses
  // the message.
  if (TWindow* w = GetWindowPtr(m.hwnd)) w->WindowProc(m.message, m.wParam, m.lParam);
}

void DispatchEntry(Entry& e) {
  switch (e.kind) {
    case MessageQueue::Kind::Post:
      DispatchPosted(e.msg);
      break;
    case MessageQueue::Kind::Invalidate:
      if (TWindow* w = GetWindowPtr(e.msg.hwnd)) {
        // Invalidate entries reuse the message fields: message 1 asks for BufferChanged, otherwise
        // wParam is the flag handed to the invalidation.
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
        // The sender waits without a timeout, so it must be released before the exception travels
        // on, or it would sleep forever.
        e.sent->Finish(0);
        throw;
      }
      e.sent->Finish(r);
      break;
    }
    case MessageQueue::Kind::Call:
      if (TWindow* w = GetWindowPtr(e.msg.hwnd); w && e.call) e.call(*w);
      break;
    case MessageQueue::Kind::Quit:
      break;
  }
}

// The unused parameter makes callers show that they hold g_queueMutex, which guards all that is
// read here. Before Start there is no fd and entries simply collect.
void WakeLocked(std::unique_lock<std::mutex>&) {
  if (g_wakePending || g_wakeFd < 0 || g_queue.empty()) return;
  g_wakePending = true;
  uint64_t one = 1;
  ssize_t n = write(g_wakeFd, &one, sizeof one);
  (void)n;  // the counter cannot overflow: one write per drain
}

void Drain() {
  std::deque<Entry> batch;
  {
    // Reading the counter, clearing the flag and taking the queue form one step under the lock: a
    // later post finds the flag clear and writes a new wake-up.
    std::lock_guard<std::mutex> l(g_queueMutex);
    uint64_t count = 0;
    ssize_t n = read(g_wakeFd, &count, sizeof count);
    (void)n;
    g_wakePending = false;
    // Handlers run on this private batch with the mutex free, so they may post themselves; what
    // they post waits for the next drain.
    batch.swap(g_queue);
  }
  // Puts the unhandled rest ahead of newer entries to keep the order: C, D left over and E posted
  // meanwhile become C, D, E. The wake-up is needed because the counter was already read.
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
      // The exception is stored here rather than thrown through Qt's event loop, which does not
      // support that. The failing entry is not repeated; those behind it are.
      StoreHandlerException();
      requeue();
      return;
    }
  }
}

}  // namespace

namespace MessageQueue {

// Call it on the user-interface thread: the caller is recorded as that thread and its event loop
// serves the notifier. A second call does nothing.
void Start() {
  std::unique_lock<std::mutex> l(g_queueMutex);
  if (g_wakeFd >= 0) return;
  g_uiThread = std::this_thread::get_id();
  g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  auto* notifier = new QSocketNotifier(g_wakeFd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [] { Drain(); });
  // Wakes the loop for entries posted before the fd existed.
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

bool PostCall(HWND hwnd, std::function<void(TWindow&)> work) {
  if (!IsWindow(hwnd)) return false;
  Entry e;
  e.kind = Kind::Call;
  e.msg = MSG{hwnd, 0, 0, 0};
  e.call = std::move(work);
  std::unique_lock<std::mutex> lock(g_queueMutex);
  g_queue.push_back(std::move(e));
  WakeLocked(lock);
  return true;
}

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
    // With no pump running nobody would answer, and the wait below would never end.
    if (g_wakeFd < 0) return 0;
    g_queue.push_back(std::move(e));
    WakeLocked(lock);
  }
  std::unique_lock<std::mutex> lw(wait->m);
  // The predicate covers an answer that arrives before the wait begins, as well as spurious
  // wake-ups.
  wait->cv.wait(lw, [&] { return wait->done; });
  return wait->result;
}

void DropApplicationMessages() {
  std::lock_guard<std::mutex> l(g_queueMutex);
  std::deque<Entry> keep;
  for (auto& e : g_queue) {
    if (e.kind == Kind::Post && !e.msg.hwnd) continue;
    if (e.kind == Kind::Quit) continue;
    if (e.kind == Kind::Sent && !e.msg.hwnd) {
      // Releases the waiting sender with 0. Taking its mutex under g_queueMutex cannot deadlock,
      // since the sender drops the queue lock before locking its own.
      e.sent->Finish(0);
      continue;
    }
    keep.push_back(std::move(e));
  }
  g_queue.swap(keep);
}

bool QuitSeen(int* code) {
  if (code) *code = g_quitCode;
  return g_quitSeen;
}

void ResetQuit() {
  g_quitSeen = false;
  g_quitCode = 0;
}

}  // namespace MessageQueue

// The quit queues behind what was posted earlier, so those messages are handled first.
void PostQuitMessage(int exitCode) {
  MessageQueue::Post(MessageQueue::Kind::Quit, nullptr, WM_QUIT, WPARAM(exitCode), 0);
}
