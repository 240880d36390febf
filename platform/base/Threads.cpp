#include "platform/base/Threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace {

std::mutex g_tickMutex;
TTickSource g_tickSource;

DWORD RealTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return DWORD(uint64_t(ms));
}

// One lock guards the state of every waitable object, so that a wait for several objects checks
// them all at once; each waiting thread sleeps on a condition of its own, woken only by the
// objects it waits for.
std::mutex g_waitMutex;
thread_local uint64_t t_wakeUps = 0;

}  // namespace

DWORD GetTickCount() {
  std::lock_guard<std::mutex> l(g_tickMutex);
  return g_tickSource ? g_tickSource() : RealTicks();
}

void SetTickSource(TTickSource source) {
  std::lock_guard<std::mutex> l(g_tickMutex);
  g_tickSource = std::move(source);
}

void Sleep(DWORD ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct TWaitable::TWaiter {
  std::condition_variable cv;
};

std::mutex& TWaitable::WaitLock() {
  return g_waitMutex;
}

void TWaitable::WakeWaitersLocked() {
  for (TWaiter* w : waiters_) w->cv.notify_one();
}

uint64_t WaitWakeUps() {
  return t_wakeUps;
}

DWORD WaitForAny(TWaitable* const* objects, size_t count, DWORD timeoutMs) {
  if (count == 0 || objects == nullptr) return WAIT_FAILED;
  for (size_t i = 0; i < count; ++i)
    if (objects[i] == nullptr) return WAIT_FAILED;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The earliest signalled object of the list, taken; -1 when none is.
  auto takeFirst = [&] {
    for (size_t i = 0; i < count; ++i)
      if (objects[i]->TryAcquireLocked()) return int(i);
    return -1;
  };
  std::unique_lock<std::mutex> l(g_waitMutex);
  int got = takeFirst();
  if (got >= 0) return WAIT_OBJECT_0 + DWORD(got);
  if (timeoutMs == 0) return WAIT_TIMEOUT;
  // Registered with every object of the list (once, even if it is listed twice) until the wait ends.
  TWaitable::TWaiter self;
  for (size_t i = 0; i < count; ++i) {
    auto& ws = objects[i]->waiters_;
    if (std::find(ws.begin(), ws.end(), &self) == ws.end()) ws.push_back(&self);
  }
  bool timedOut = false;
  while (got < 0 && !timedOut) {
    if (timeoutMs == INFINITE)
      self.cv.wait(l);
    else
      timedOut = self.cv.wait_until(l, deadline) == std::cv_status::timeout;
    ++t_wakeUps;
    got = takeFirst();
  }
  for (size_t i = 0; i < count; ++i) {
    auto& ws = objects[i]->waiters_;
    ws.erase(std::remove(ws.begin(), ws.end(), &self), ws.end());
  }
  return got >= 0 ? WAIT_OBJECT_0 + DWORD(got) : WAIT_TIMEOUT;
}

// TMutex

bool TMutex::TryAcquireLocked() {
  auto self = std::this_thread::get_id();
  if (count_ == 0) {
    owner_ = self;
    count_ = 1;
    return true;
  }
  if (owner_ == self) {
    ++count_;
    return true;
  }
  return false;
}

void TMutex::Release() {
  {
    std::lock_guard<std::mutex> l(WaitLock());
    if (count_ == 0 || owner_ != std::this_thread::get_id()) return;  // not ours: ignore
    if (--count_ > 0) return;
    owner_ = std::thread::id();
    WakeWaitersLocked();
  }
}

bool TMutex::IsOwnedByCaller() const {
  std::lock_guard<std::mutex> l(WaitLock());
  return count_ > 0 && owner_ == std::this_thread::get_id();
}

// TEventSemaphore

TEventSemaphore::TEventSemaphore(bool manualReset, bool initialState)
    : manual_(manualReset), signalled_(initialState) {}

void TEventSemaphore::Set() {
  {
    std::lock_guard<std::mutex> l(WaitLock());
    signalled_ = true;
    WakeWaitersLocked();
  }
}

void TEventSemaphore::Reset() {
  std::lock_guard<std::mutex> l(WaitLock());
  signalled_ = false;
}

bool TEventSemaphore::IsSet() const {
  std::lock_guard<std::mutex> l(WaitLock());
  return signalled_;
}

bool TEventSemaphore::TryAcquireLocked() {
  if (!signalled_) return false;
  if (!manual_) signalled_ = false;
  return true;
}

// TThread

TThread::TThread() = default;

TThread::~TThread() {
  // A subclass must stop its body in its own destructor; this is the last line of defence
  // against freeing memory a running body still uses.
  std::lock_guard<std::mutex> j(joinMutex_);
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
}

TThread::THandle TThread::Start() {
  {
    std::lock_guard<std::mutex> l(WaitLock());
    if (status_ != Created) return 0;
    status_ = Running;
  }
  try {
    std::lock_guard<std::mutex> j(joinMutex_);
    thread_ = std::thread([this] { Body(); });
  } catch (...) {
    std::lock_guard<std::mutex> l(WaitLock());
    status_ = Invalid;
    WakeWaitersLocked();
    return 0;
  }
  std::lock_guard<std::mutex> j(joinMutex_);
  return thread_.native_handle();
}

void TThread::Body() {
  id_ = std::this_thread::get_id();
  int rc = -1;
  try {
    rc = Run();
  } catch (...) {
    rc = -1;  // exceptions never cross the thread boundary
  }
  exitCode_ = rc;
  {
    std::lock_guard<std::mutex> l(WaitLock());
    status_ = Finished;
    WakeWaitersLocked();
  }
}

bool TThread::TryAcquireLocked() {
  return status_ == Finished || status_ == Invalid;
}

DWORD TThread::WaitForExit(DWORD timeoutMs) {
  {
    std::lock_guard<std::mutex> l(WaitLock());
    if (status_ == Created) return WAIT_OBJECT_0;
  }
  if (IsCurrentThread()) return WAIT_TIMEOUT;
  DWORD r = WaitFor(*this, timeoutMs);
  if (r == WAIT_OBJECT_0) {
    std::lock_guard<std::mutex> j(joinMutex_);
    if (thread_.joinable()) thread_.join();
  }
  return r;
}

TThread::TStatus TThread::GetStatus() const {
  std::lock_guard<std::mutex> l(WaitLock());
  return status_;
}

bool TThread::IsCurrentThread() const {
  return id_ == std::this_thread::get_id();
}

int TThread::SetPriority(int priority) {
  std::lock_guard<std::mutex> j(joinMutex_);
  if (!thread_.joinable()) return 0;
  // Raising priority needs privileges on Linux; a failure is not an error here.
  sched_param sp{};
  int policy = SCHED_OTHER;
  (void)priority;
  pthread_setschedparam(thread_.native_handle(), policy, &sp);
  return 1;
}
