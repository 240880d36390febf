#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/Threads.h"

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

}  // namespace
