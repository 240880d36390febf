#include "shell/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/window/Application.h"
#include "shell/OneShotMessageTimer.h"
#include "support/TempRegistry.h"

namespace {

// The tick count is the replaced clock; each step of the system timer is driven by hand, with the
// callback's time taken from that clock as the layer does.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTickSource([this] { return now_; });
  }
  void TearDown() override { SetTickSource({}); }

  void Start(DWORD tick) { now_ = tick; }
  // Advances the clock by ms in ticks of 10 ms (the system's granularity), running the timer list.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD done = 0; done < ms; done += step) {
      now_ += step;
      Timer::TheTimerProc(nullptr, WM_TIMER, 0, GetTickCount());
    }
  }

  DWORD now_ = 0;
};

class RecordingTimer : public Timer {
 public:
  RecordingTimer(uint32_t interval, bool oneShot = false) : Timer(interval, oneShot) {}
  void Fire(uint32_t now) override {
    fires.push_back(now);
    if (onFire) onFire();
    Timer::Fire(now);
  }
  std::vector<uint32_t> fires;
  std::function<void()> onFire;
};

TEST_F(TimerTest, FiresAtTheFirstTickThenEveryIntervalAcrossTheWrap) {
  // Start ticks: an ordinary up-time, just after a wrap (less than one interval), and just before one.
  for (DWORD start : {DWORD(5'000'000), DWORD(100), DWORD(0xFFFFFFFFu - 2000)}) {
    SCOPED_TRACE(start);
    Start(start);
    RecordingTimer t(750);
    Run(4000);
    ASSERT_EQ(t.fires.size(), 6u);  // first tick, then 750 ms apart: 10, 760, ..., 3760
    EXPECT_EQ(t.fires[0], uint32_t(start + 10));
    for (size_t i = 1; i < t.fires.size(); ++i) EXPECT_EQ(uint32_t(t.fires[i] - t.fires[i - 1]), 750u) << i;
  }
}

TEST_F(TimerTest, CoarseTicksMeetThePeriodWithinOneTick) {
  Start(1'000'000);
  RecordingTimer t(750);
  Run(16 * 100, 16);
  ASSERT_GE(t.fires.size(), 3u);
  for (size_t i = 1; i < t.fires.size(); ++i) {
    uint32_t gap = t.fires[i] - t.fires[i - 1];
    EXPECT_GE(gap, 750u);
    EXPECT_LT(gap, 750u + 16u);
  }
}

TEST_F(TimerTest, OneShotFiresOnceAndFreesItself) {
  Start(1'000'000);
  int before = Timer::Count();
  int fired = 0;
  auto* once = new RecordingTimer(500, true);
  once->onFire = [&] { ++fired; };
  EXPECT_EQ(Timer::Count(), before + 1);
  Run(100);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Timer::Count(), before);
}

TEST_F(TimerTest, TimersMayDeleteThemselvesOrOthersWhileFiring) {
  Start(1'000'000);
  RecordingTimer last(100);  // the oldest: walked last
  auto* victim = new RecordingTimer(100);
  auto* killer = new RecordingTimer(100);
  auto* self = new RecordingTimer(100, true);  // newest: walked first, frees itself
  int selfFires = 0, killerFires = 0;
  self->onFire = [&] { ++selfFires; };
  // The killer deletes its successor in the list (the victim) and then itself.
  killer->onFire = [&] {
    ++killerFires;
    delete victim;
    killer->SetOneShot(true);
  };
  Run(10);
  EXPECT_EQ(selfFires, 1);
  EXPECT_EQ(killerFires, 1);
  EXPECT_EQ(last.fires.size(), 1u);  // the walk went on past the deleted timers
  Run(300);
  EXPECT_EQ(last.fires.size(), 4u);
  EXPECT_EQ(Timer::First(), &last);
  EXPECT_EQ(last.Next(), nullptr);
}

TEST_F(TimerTest, ATimerCreatedWhileFiringWaitsForTheNextTick) {
  Start(1'000'000);
  std::unique_ptr<RecordingTimer> child;
  RecordingTimer parent(1000);
  parent.onFire = [&] {
    if (!child) child = std::make_unique<RecordingTimer>(1000);
  };
  Run(10);
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->fires.empty());
  Run(10);
  EXPECT_EQ(child->fires.size(), 1u);
}

TEST_F(TimerTest, DisabledTimersDoNotFire) {
  Start(1'000'000);
  RecordingTimer t(100);
  t.Enable(false);
  Run(500);
  EXPECT_TRUE(t.fires.empty());
  t.Enable(true);
  Run(10);
  EXPECT_EQ(t.fires.size(), 1u);
}

}  // namespace

namespace {

class Counter : public Timer {
 public:
  explicit Counter(uint32_t interval) : Timer(interval) {}
  void Fire(uint32_t now) override {
    ++count;
    Timer::Fire(now);
  }
  int count = 0;
};

// The real system timer runs exactly while software timers exist, and drives the list.
TEST(SystemTimer, RunsExactlyWhileTimersExist) {
  TempRegistry reg;
  TApplication app("timers");
  EXPECT_FALSE(Timer::IsSystemTimerRunning());
  for (int round = 0; round < 2; ++round) {  // after the last timer has gone, a new one restarts it
    auto fast = std::make_unique<Counter>(20);
    auto slow = std::make_unique<Counter>(100000);
    EXPECT_TRUE(Timer::IsSystemTimerRunning());
    EXPECT_TRUE(PumpMessages([&] { return fast->count >= 3; }, 5000));
    EXPECT_EQ(slow->count, 1);  // its first tick only
    fast.reset();
    EXPECT_TRUE(Timer::IsSystemTimerRunning());
    slow.reset();
    EXPECT_FALSE(Timer::IsSystemTimerRunning());
  }
}

// The system timer sleeps over the ticks at which no timer is due, and ticks again within one
// tick when a timer is made or enabled; the fires keep their times (ticks of 10 ms on the clock).
TEST_F(TimerTest, SystemTimerSleepsUntilTheFirstTimerIsDue) {
  TempRegistry reg;
  TApplication app("timers");
  Start(3'000'000);
  RecordingTimer slow(750);
  ASSERT_TRUE(Timer::IsSystemTimerRunning());
  EXPECT_EQ(Timer::SystemTimerInterval(), 1u);  // due at the first tick
  Run(10);
  EXPECT_EQ(Timer::SystemTimerInterval(), 750u);
  Run(300);
  EXPECT_EQ(Timer::SystemTimerInterval(), 450u);
  RecordingTimer quick(25);
  EXPECT_EQ(Timer::SystemTimerInterval(), 1u);
  Run(10);
  EXPECT_EQ(Timer::SystemTimerInterval(), 30u);  // 25 ms: the third tick from now
  quick.Enable(false);
  Run(10);
  EXPECT_EQ(Timer::SystemTimerInterval(), 430u);
  slow.Enable(false);
  Run(10);
  EXPECT_EQ(Timer::SystemTimerInterval(), Timer::LongestSleep);
  slow.Enable(true);
  EXPECT_EQ(Timer::SystemTimerInterval(), 1u);
  Run(500);
  ASSERT_EQ(slow.fires.size(), 2u);
  EXPECT_EQ(slow.fires[1] - slow.fires[0], 750u);
  ASSERT_EQ(quick.fires.size(), 1u);
}

class TTarget : public TWindow {
 public:
  TTarget() : TWindow(nullptr, "target") {}
  LRESULT EvPing(WPARAM w, LPARAM l) {
    got.push_back({w, l});
    return 0;
  }
  std::vector<std::pair<WPARAM, LPARAM>> got;
  DECLARE_RESPONSE_TABLE(TTarget);
};
DEFINE_RESPONSE_TABLE1(TTarget, TWindow)
EV_MESSAGE(WM_USER + 77, EvPing), END_RESPONSE_TABLE;

TEST_F(TimerTest, OneShotMessageIsSentAfterItsIntervalOnce) {
  TempRegistry reg;
  TApplication app("timers");
  TTarget target;
  ASSERT_TRUE(target.Create());
  Start(7'000'000);
  int before = Timer::Count();
  new OneShotMessageTimer(target.GetHandle(), WM_USER + 77, 5, 6, 500);
  Run(490);
  EXPECT_TRUE(target.got.empty());
  Run(20);
  ASSERT_EQ(target.got.size(), 1u);
  EXPECT_EQ(target.got[0], (std::pair<WPARAM, LPARAM>{5, 6}));
  EXPECT_EQ(Timer::Count(), before);
  Run(1000);
  EXPECT_EQ(target.got.size(), 1u);
}

}  // namespace
