#include <gtest/gtest.h>

#include <atomic>

#include "plc/KVThread.h"
#include "support/TempRegistry.h"

namespace {

class Stepper : public KVThread {
 public:
  ~Stepper() override {
    Terminate();
    WaitForExit(INFINITE);
  }
  std::atomic<int> steps{0};
  std::atomic<bool> sawTermination{false};
  TEventSemaphore twoSteps{true, false};

 protected:
  int Run() override {
    for (;;) {
      if (++steps == 2) twoSteps.Set();
      if (ShouldTerminate()) sawTermination = true;
      if (WaitFor(StopEvent(), 5) == WAIT_OBJECT_0) return 3;
    }
  }
};

TEST(KVThread, TerminateOnlySignalsTheStopEvent) {
  TempRegistry registry;
  Stepper t;
  ASSERT_NE(t.Start(), TThread::THandle(0));
  ASSERT_EQ(WaitFor(t.twoSteps, 5000), WAIT_OBJECT_0);
  t.Terminate();
  EXPECT_EQ(t.WaitForExit(5000), WAIT_OBJECT_0);
  EXPECT_EQ(t.GetExitCode(), 3);
  EXPECT_FALSE(t.sawTermination);  // the class library's own request was never set
}

TEST(KVThread, DestructionEndsARunningBody) {
  TempRegistry registry;
  for (int i = 0; i < 20; ++i) {
    auto* t = new Stepper;
    t->Start();
    delete t;  // joins: the body may be waiting on the stop event
  }
  Stepper never;  // never started: nothing to wait for
}

}  // namespace
