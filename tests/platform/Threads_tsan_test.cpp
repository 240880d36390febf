#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/base/Threads.h"
#include "support/ThreadProbe.h"

namespace {

class CountingThread : public TThread {
 public:
  explicit CountingThread(TEventSemaphore& stop) : stop_(stop) {}
  ~CountingThread() override { WaitForExit(); }
  std::atomic<int> steps{0};

 protected:
  int Run() override {
    while (WaitFor(stop_, 1) == WAIT_TIMEOUT) ++steps;
    return 7;
  }

 private:
  TEventSemaphore& stop_;
};

TEST(Threads, AutoResetEventLetsOneWaiterThrough) {
  TEventSemaphore ev(false, true);
  EXPECT_EQ(WaitFor(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitFor(ev, 0), WAIT_TIMEOUT);
  TEventSemaphore manual(true, true);
  EXPECT_EQ(WaitFor(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitFor(manual, 0), WAIT_OBJECT_0);
}

TEST(Threads, WaitForAnyPrefersTheEarliestSignalled) {
  TMutex m;
  TEventSemaphore stop(false, true);
  TWaitable* both[] = {&m, &stop};
  EXPECT_EQ(WaitForAny(both, 2, INFINITE), WAIT_OBJECT_0);  // mutex free: taken first
  m.Release();
  std::atomic<DWORD> seen{WAIT_FAILED};
  m.Acquire();  // held here: another thread gets the event
  std::thread t([&] { seen = WaitForAny(both, 2, INFINITE); });
  t.join();
  EXPECT_EQ(seen.load(), WAIT_OBJECT_0 + 1);
  m.Release();
}

TEST(Threads, MutexIsRecursiveAndOwned) {
  TMutex m;
  m.Acquire();
  m.Acquire();
  EXPECT_TRUE(m.IsOwnedByCaller());
  std::atomic<bool> got{true};
  std::thread([&] { got = m.TryAcquire(10); }).join();
  EXPECT_FALSE(got);
  m.Release();
  m.Release();
  std::thread([&] {
    got = m.TryAcquire(10);
    if (got) m.Release();
  }).join();
  EXPECT_TRUE(got);
}

TEST(Threads, ThreadRunsStopsAndReportsItsExitCode) {
  for (int i = 0; i < 50; ++i) {
    TEventSemaphore stop;
    CountingThread t(stop);
    EXPECT_NE(t.Start(), TThread::THandle(0));
    EXPECT_EQ(t.Start(), TThread::THandle(0));  // only once
    stop.Set();
    EXPECT_EQ(t.WaitForExit(5000), WAIT_OBJECT_0);
    EXPECT_EQ(t.GetStatus(), TThread::Finished);
    EXPECT_EQ(t.GetExitCode(), 7);
  }
}

TEST(Threads, TickSourceCanBeReplacedAndWraps) {
  DWORD now = 0xFFFFFFF0u;
  SetTickSource([&] { return now; });
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  now += 0x20;
  EXPECT_EQ(GetTickCount(), 0x10u);
  SetTickSource(nullptr);
  DWORD a = GetTickCount();
  Sleep(5);
  EXPECT_GE(DWORD(GetTickCount() - a), 4u);
}

class TidThread : public TThread {
 public:
  ~TidThread() override {
    stop.Set();
    WaitForExit();
  }
  TEventSemaphore stop;
  std::atomic<int32_t> tid{0};

 protected:
  int Run() override {
    tid = CurrentThreadId();
    WaitFor(stop, INFINITE);
    return 0;
  }
};

int NiceOf(int32_t tid) {
  return getpriority(PRIO_PROCESS, id_t(tid));
}

// Priorities are nice values of the thread alone; a raise that Linux refuses is a failure and
// changes nothing, and so is any change to a thread that is not running.
TEST(Threads, SetPriorityChangesTheThreadAloneAndFailsWhenNothingIsSet) {
  const int base = getpriority(PRIO_PROCESS, id_t(getpid()));
  TidThread t;
  EXPECT_EQ(t.SetPriority(THREAD_PRIORITY_LOWEST), 0);  // not started
  ASSERT_NE(t.Start(), TThread::THandle(0));
  EXPECT_NE(t.SetPriority(THREAD_PRIORITY_LOWEST), 0);  // at once after Start
  while (t.tid.load() == 0) std::this_thread::yield();
  EXPECT_EQ(NiceOf(t.tid), std::min(base + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(getpid())), base);
  int before = NiceOf(t.tid);
  int raised = t.SetPriority(THREAD_PRIORITY_BELOW_NORMAL);  // allowed only with privilege or RLIMIT_NICE
  int after = NiceOf(t.tid);
  if (raised)
    EXPECT_LT(after, before);
  else
    EXPECT_EQ(after, before);
  EXPECT_GE(after, std::min(base + 5, 19));
  t.stop.Set();
  EXPECT_EQ(t.WaitForExit(10000), WAIT_OBJECT_0);
  EXPECT_EQ(t.SetPriority(THREAD_PRIORITY_NORMAL), 0);  // ended
}

// A thread asleep on its own event while two other threads take turns at an unrelated lock, so
// that every release of it has a waiter to wake: the sleeper wakes once, for its event.
TEST(Threads, AWaiterWakesOnlyForItsOwnObjects) {
  TEventSemaphore own;
  TMutex unrelated;
  TEventSemaphore unrelatedEvent;
  std::atomic<int32_t> tid{0};
  std::atomic<uint64_t> wakeUps{0};
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread sleeper([&] {
    tid = CurrentThreadId();
    uint64_t before = WaitWakeUps();
    result = WaitFor(own, INFINITE);
    wakeUps = WaitWakeUps() - before;
  });
  while (tid.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(WaitUntilBlockedIn(tid, BlockingCall::Futex, 10000));

  constexpr int kTurns = 5000;
  auto churn = [&] {
    for (int i = 0; i < kTurns; ++i) {
      TMutex::Lock lock(unrelated);
      unrelatedEvent.Set();  // an event nobody waits for, set and taken again
      EXPECT_EQ(WaitFor(unrelatedEvent, 0), WAIT_OBJECT_0);
    }
  };
  std::thread a(churn), b(churn);
  a.join();
  b.join();
  EXPECT_EQ(wakeUps.load(), 0u);  // still asleep
  own.Set();
  sleeper.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(wakeUps.load(), 1u);
}

// Several threads asleep on one mutex and on their own stop events: each release hands the mutex
// on, and each thread ends on its own stop, never on another's.
TEST(Threads, WaitersOfOneLockAndOwnStopsEachGetTheirs) {
  TMutex lock;
  constexpr int kThreads = 4;
  TEventSemaphore stops[kThreads];
  std::atomic<int> holds{0};
  std::atomic<DWORD> endedBy[kThreads];
  lock.Acquire();
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    endedBy[i] = WAIT_FAILED;
    threads.emplace_back([&, i] {
      TWaitable* set[] = {&stops[i], &lock};  // the stop first: it wins over a free lock
      for (;;) {
        DWORD r = WaitForAny(set, 2, INFINITE);
        if (r != WAIT_OBJECT_0 + 1) {
          endedBy[i] = r;
          return;
        }
        ++holds;
        lock.Release();
        Sleep(1);
      }
    });
  }
  lock.Release();
  while (holds.load() < 100) Sleep(1);
  for (int i = 0; i < kThreads; ++i) {
    stops[i].Set();
    threads[i].join();
    EXPECT_EQ(endedBy[i].load(), WAIT_OBJECT_0) << i;
  }
}

}  // namespace
