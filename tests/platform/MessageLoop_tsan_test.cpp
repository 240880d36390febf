#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

namespace {

constexpr UINT WM_COUNT = WM_USER + 10;
constexpr UINT WM_BLOCKED_CHECK = WM_USER + 11;
constexpr int kThreads = 8, kPerThread = 500;

// What a thread waiting for "the message-loop lock or my stop event" gets.
DWORD WaitOnAnotherThread(bool stopSet) {
  TEventSemaphore stop(false, stopSet);
  DWORD got = WAIT_FAILED;
  std::thread t([&] {
    TWaitable* set[] = {&GetMessageLoopMutex(), &stop};
    got = WaitForAny(set, 2, 5000);
    if (got == WAIT_OBJECT_0) GetMessageLoopMutex().Release();
  });
  t.join();
  return got;
}

class TCounter : public TWindow {
 public:
  TCounter() : TWindow(nullptr, "counter") {}
  LRESULT EvCount(WPARAM w, LPARAM l) {
    // per thread, messages keep their order
    int thread = int(w), seq = int(l);
    if (seq != next[thread]) outOfOrder = true;
    next[thread] = seq + 1;
    ++received;
    ++shared;  // also written by a worker under the message-loop lock
    return 0;
  }
  LRESULT EvBlockedCheck(WPARAM, LPARAM) {
    // while a handler runs, a thread waiting for the lock or its stop event gets the event
    blockedResult = WaitOnAnotherThread(true);
    return 0;
  }
  int next[kThreads] = {};
  int received = 0;
  int shared = 0;
  bool outOfOrder = false;
  DWORD blockedResult = WAIT_FAILED;
  DECLARE_RESPONSE_TABLE(TCounter);
};
DEFINE_RESPONSE_TABLE1(TCounter, TWindow)
EV_MESSAGE(WM_COUNT, EvCount), EV_MESSAGE(WM_BLOCKED_CHECK, EvBlockedCheck), END_RESPONSE_TABLE;

// A running application with a counting main window.
class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new TCounter;
    app.SetMainWindow(w);
    ASSERT_TRUE(w->Create());
  }
  TempRegistry reg;
  TApplication app{"MessageLoop"};
  TCounter* w = nullptr;
};

TEST_F(MessageLoop, PostMessageFromManyThreadsArrivesComplete) {
  HWND h = w->GetHandle();
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([h, t] {
      for (int i = 0; i < kPerThread; ++i) ASSERT_TRUE(PostMessage(h, WM_COUNT, WPARAM(t), LPARAM(i)));
    });
  // a worker that touches the same counter only while it holds the lock (as refresh threads do)
  TEventSemaphore stop(false, false);
  std::atomic<int> workerRounds{0};
  std::thread worker([&] {
    TWaitable* set[] = {&GetMessageLoopMutex(), &stop};
    for (;;) {
      DWORD r = WaitForAny(set, 2, INFINITE);
      if (r != WAIT_OBJECT_0) return;
      ++w->shared;
      ++workerRounds;
      GetMessageLoopMutex().Release();
      if (WaitFor(stop, 1) == WAIT_OBJECT_0) return;  // paced, as refresh threads are
    }
  });
  for (auto& p : posters) p.join();
  ASSERT_TRUE(PumpMessages([&] { return w->received == kThreads * kPerThread; }, 20000));
  stop.Set();
  worker.join();
  EXPECT_FALSE(w->outOfOrder);
  {
    TMutex::Lock l(GetMessageLoopMutex());
    EXPECT_EQ(w->shared, kThreads * kPerThread + workerRounds.load());
  }
}

// Counts every message it gets, in one count for all windows of its kind.
class TDoomed : public TWindow {
 public:
  TDoomed() : TWindow(nullptr, "doomed") {}
  LRESULT EvCount(WPARAM, LPARAM) {
    ++received;
    ++all;
    return 0;
  }
  int received = 0;
  static std::atomic<int> all;
  DECLARE_RESPONSE_TABLE(TDoomed);
};
std::atomic<int> TDoomed::all{0};
DEFINE_RESPONSE_TABLE1(TDoomed, TWindow)
EV_MESSAGE(WM_COUNT, EvCount), END_RESPONSE_TABLE;

// Windows come and go while another thread posts to the newest: the messages still queued for a
// window when it goes are dropped (every delivery went to a window still there), and a post to a
// gone window is refused at once.
TEST_F(MessageLoop, PostingToAWindowThatGoesNeverTouchesIt) {
  std::atomic<bool> done{false};
  std::atomic<HWND> target{nullptr};
  std::thread poster([&] {
    while (!done) {
      if (HWND h = target.load()) PostMessage(h, WM_COUNT, 0, 0);
      std::this_thread::yield();
    }
  });
  int receivedWhileThere = 0;
  for (int round = 0; round < 30; ++round) {
    auto* doomed = new TDoomed;
    ASSERT_TRUE(doomed->Create());
    HWND h = doomed->GetHandle();
    target = h;
    ASSERT_TRUE(PostMessage(h, WM_COUNT, 0, 0));
    PumpPendingMessages();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(PostMessage(h, WM_COUNT, 0, 0));  // queued at the end
    receivedWhileThere += doomed->received;
    delete doomed;
    EXPECT_FALSE(PostMessage(h, WM_COUNT, 0, 0));
    PumpPendingMessages();
  }
  done = true;
  poster.join();
  PumpPendingMessages();
  EXPECT_GE(receivedWhileThere, 30);
  EXPECT_EQ(TDoomed::all.load(), receivedWhileThere);
  EXPECT_EQ(w->received, 0);  // nothing went astray to another window
}

TEST_F(MessageLoop, LockIsHeldDuringDeliveryAndFreeWhenIdle) {
  w->PostMessage(WM_BLOCKED_CHECK);
  ASSERT_TRUE(PumpMessages([&] { return w->blockedResult != WAIT_FAILED; }, 5000));
  EXPECT_EQ(w->blockedResult, WAIT_OBJECT_0 + 1);        // the stop event, not the lock
  EXPECT_EQ(WaitOnAnotherThread(false), WAIT_OBJECT_0);  // idle: another thread gets the lock itself
}

TEST_F(MessageLoop, SendMessageFromAnotherThreadRunsOnTheUserInterfaceThread) {
  HWND h = w->GetHandle();
  std::atomic<bool> sent{false};
  std::thread t([&] {
    SendMessage(h, WM_COUNT, 0, 0);
    sent = true;
  });
  ASSERT_TRUE(PumpMessages([&] { return sent.load(); }, 5000));
  t.join();
  EXPECT_EQ(w->received, 1);
  // a sender that holds the message-loop lock would wait forever: it is refused
  std::thread holder([&] {
    TMutex::Lock l(GetMessageLoopMutex());
    EXPECT_EQ(SendMessage(h, WM_COUNT, 0, 1), 0);
  });
  holder.join();
  EXPECT_EQ(w->received, 1);
}

}  // namespace

namespace {

constexpr UINT WM_REPORT = WM_USER + 6;

// Workers report with no target window; the application's own table takes the message.
class TReportingApp : public TApplication {
 public:
  TReportingApp() : TApplication("Reports") {}
  LRESULT EvReport(WPARAM w, LPARAM) {
    ++reports[w % kThreads];
    ++total;
    return 0;
  }
  int reports[kThreads] = {};
  int total = 0;
  DECLARE_RESPONSE_TABLE(TReportingApp);
};
DEFINE_RESPONSE_TABLE1(TReportingApp, TApplication)
EV_MESSAGE(WM_REPORT, EvReport), END_RESPONSE_TABLE;

TEST(MessageLoopApp, MessagesWithoutAWindowFromWorkersReachTheApplication) {
  TempRegistry reg;
  TReportingApp app;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < 100; ++i) ASSERT_TRUE(PostAppMessage(WM_REPORT, WPARAM(t)));
    });
  for (auto& w : workers) w.join();
  ASSERT_TRUE(PumpMessages([&] { return app.total == kThreads * 100; }, 10000));
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(app.reports[t], 100);
}

}  // namespace
