#include "platform/base/Threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>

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
    // The body tells its kernel id before it runs, so that SetPriority right after Start finds it.
    auto started = std::make_shared<std::promise<int32_t>>();
    std::future<int32_t> kernelId = started->get_future();
    thread_ = std::thread([this, started] {
      started->set_value(int32_t(syscall(SYS_gettid)));
      Body();
    });
    kernelId_ = kernelId.get();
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
  pthread_setname_np(pthread_self(), "TThread");  // what top and /proc show for it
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

namespace {

// The nice value for a thread priority: five steps a level around the process's own value, the
// ends for idle and time-critical.
int NiceFor(int priority) {
  errno = 0;
  int base = getpriority(PRIO_PROCESS, id_t(getpid()));
  if (base == -1 && errno != 0) base = 0;
  if (priority >= 15) return -20;
  if (priority <= -15) return 19;
  return std::clamp(base - 5 * std::clamp(priority, -2, 2), -20, 19);
}

}  // namespace

// Linux sets a nice value per thread (setpriority with the thread's own id). Lowering is always
// allowed; raising only within RLIMIT_NICE or with the privilege, else as far as the limit goes.
int TThread::SetPriority(int priority) {
  std::lock_guard<std::mutex> j(joinMutex_);
  {
    std::lock_guard<std::mutex> l(WaitLock());
    if (status_ != Running || kernelId_ == 0) return 0;
  }
  id_t who = id_t(kernelId_);
  errno = 0;
  int current = getpriority(PRIO_PROCESS, who);
  if (current == -1 && errno != 0) return 0;
  int want = NiceFor(priority);
  if (want == current) return 1;
  if (setpriority(PRIO_PROCESS, who, want) == 0) return 1;
  if (want > current) return 0;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return 0;
  int highest = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
  if (highest >= current) return 0;
  return setpriority(PRIO_PROCESS, who, std::max(want, highest)) == 0 ? 1 : 0;
}
