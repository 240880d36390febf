#pragma once
// Threads, locks, events and wait-for-any, in the shape of the class library the program was built on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

// Milliseconds since an arbitrary start, wrapping at 2^32. Tests may replace the clock.
DWORD GetTickCount();
using TTickSource = std::function<DWORD()>;
void SetTickSource(TTickSource source);  // empty restores the real clock
void Sleep(DWORD ms);

// Something a thread can wait for, alone or with others (WaitForAny). Each wait registers with
// the objects it waits for, and a change to an object wakes only the threads waiting for it.
class TWaitable {
 public:
  TWaitable() = default;
  virtual ~TWaitable() = default;
  TWaitable(const TWaitable&) = delete;
  TWaitable& operator=(const TWaitable&) = delete;

 protected:
  friend DWORD WaitForAny(TWaitable* const* objects, size_t count, DWORD timeoutMs);
  struct TWaiter;
  // Called with the wait lock held: true when the object is signalled; takes it when it is
  // acquired by waiting (an auto-reset event resets, a mutex becomes owned).
  virtual bool TryAcquireLocked() = 0;
  // With the wait lock held, after a change that may signal this object: wakes its waiters.
  void WakeWaitersLocked();
  static std::mutex& WaitLock();

 private:
  std::vector<TWaiter*> waiters_;  // under the wait lock
};

// How often the calling thread has woken inside a wait that had to sleep (for tests and
// benchmarks: a thread that sleeps until its own object is signalled wakes once per signal).
uint64_t WaitWakeUps();

// Waits until one of the objects is signalled (the earliest in the list wins when several are) and
// returns WAIT_OBJECT_0 + its index, or WAIT_TIMEOUT.
DWORD WaitForAny(TWaitable* const* objects, size_t count, DWORD timeoutMs);
inline DWORD WaitFor(TWaitable& object, DWORD timeoutMs) {
  TWaitable* list[1] = {&object};
  return WaitForAny(list, 1, timeoutMs);
}

// Recursive lock, not waitable. Lock is the scoped form.
class TCriticalSection {
 public:
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  bool TryEnter() { return m_.try_lock(); }
  class Lock {
   public:
    explicit Lock(const TCriticalSection& cs) : cs_(const_cast<TCriticalSection&>(cs)) { cs_.Enter(); }
    ~Lock() { cs_.Leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    TCriticalSection& cs_;
  };

 private:
  std::recursive_mutex m_;
};

// Recursive, waitable mutex (owned by one thread at a time).
class TMutex : public TWaitable {
 public:
  void Acquire() { WaitFor(*this, INFINITE); }
  bool TryAcquire(DWORD timeoutMs) { return WaitFor(*this, timeoutMs) == WAIT_OBJECT_0; }
  void Release();
  bool IsOwnedByCaller() const;
  class Lock {
   public:
    explicit Lock(TMutex& m) : m_(m) { m_.Acquire(); }
    ~Lock() { m_.Release(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    TMutex& m_;
  };

 protected:
  bool TryAcquireLocked() override;

 private:
  std::thread::id owner_;
  uint32_t count_ = 0;
};

// Event: manual-reset stays signalled until Reset; auto-reset lets one waiter through.
class TEventSemaphore : public TWaitable {
 public:
  explicit TEventSemaphore(bool manualReset = false, bool initialState = false);
  void Set();
  void Reset();
  bool IsSet() const;

 protected:
  bool TryAcquireLocked() override;

 private:
  bool manual_;
  bool signalled_;
};

// A thread that runs Run(); waitable (signalled once Run has returned).
class TThread : public TWaitable {
 public:
  enum TStatus { Created, Running, Finished, Invalid };
  using THandle = std::thread::native_handle_type;

  TThread();
  ~TThread() override;  // waits for a running thread: the body may still use the object
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  THandle Start();  // 0 when the thread cannot be started or was already started
  virtual void Terminate() { terminationRequested_ = true; }
  DWORD WaitForExit(DWORD timeoutMs = INFINITE);  // WAIT_OBJECT_0 or WAIT_TIMEOUT
  TStatus GetStatus() const;
  // Best effort: the thread's scheduling priority as Linux allows it (a raise needs privileges);
  // 0 when nothing could be set (no running thread, or refused), otherwise non-zero.
  int SetPriority(int priority);
  int GetExitCode() const { return exitCode_; }
  bool IsCurrentThread() const;

 protected:
  virtual int Run() = 0;
  bool ShouldTerminate() const { return terminationRequested_; }
  bool TryAcquireLocked() override;

 private:
  void Body();
  std::thread thread_;
  std::atomic<bool> terminationRequested_{false};
  std::atomic<int> exitCode_{0};
  TStatus status_ = Created;  // under the wait lock
  std::atomic<std::thread::id> id_{};
  int32_t kernelId_ = 0;  // the thread's own id for scheduling; set before Start returns
  std::mutex joinMutex_;
};
