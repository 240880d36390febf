#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/window/Application.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"
#include "support/ThreadProbe.h"

namespace {

// A thread that takes the message-loop lock once and records the phase it saw while holding it.
class TLockTaker {
 public:
  explicit TLockTaker(const std::atomic<int>& phase) : phase_(phase) {}
  ~TLockTaker() { Join(); }
  void Start(bool quitAfter = false) {
    thread_ = std::thread([this, quitAfter] {
      tid_ = CurrentThreadId();
      TMutex::Lock lock(GetMessageLoopMutex());
      seen_ = phase_.load();
      if (quitAfter) PostQuitMessage(0);
    });
  }
  // Until it is asleep waiting for the lock (it never gets there when the lock is free).
  void WaitUntilWaiting() {
    while (tid_.load() == 0) std::this_thread::yield();
    WaitUntilBlockedIn(tid_, BlockingCall::Futex, 2000);
  }
  int Seen() {
    Join();
    return seen_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  const std::atomic<int>& phase_;
  std::thread thread_;
  std::atomic<int32_t> tid_{0};
  int seen_ = -1;
};

// Moves the phase on in two steps while another thread waits for the lock: a thread that could
// take the lock in between sees the odd step.
void TwoSteps(std::atomic<int>& phase, TLockTaker& taker, int first, bool quitAfter = false) {
  phase = first;
  taker.Start(quitAfter);
  taker.WaitUntilWaiting();
  phase = first + 1;
}

struct TPhases {
  std::atomic<int> phase{0};
  TLockTaker atStart{phase}, atEnd{phase}, atTeardown{phase};
};

class TPhasedWindow : public TWindow {
 public:
  explicit TPhasedWindow(TPhases& p) : TWindow(nullptr, "main"), p_(p) {}
  ~TPhasedWindow() override { TwoSteps(p_.phase, p_.atTeardown, 5); }

 private:
  TPhases& p_;
};

class TPhasedApp : public TApplication {
 public:
  explicit TPhasedApp(TPhases& p) : TApplication("phases"), p_(p) {}

 protected:
  void InitMainWindow() override { SetMainWindow(new TPhasedWindow(p_)); }
  void InitInstance() override {
    TwoSteps(p_.phase, p_.atStart, 1, true);  // that taker ends the loop once it has had the lock
    TApplication::InitInstance();
  }
  int TermInstance(int status) override {
    TwoSteps(p_.phase, p_.atEnd, 3);
    return status;
  }

 private:
  TPhases& p_;
};

// InitInstance, TermInstance and the deletion of the main window each move the phase on in two
// steps while another thread waits for the message-loop lock: that thread sees only whole steps.
TEST(LoopLock, StartEndAndTeardownRunUnderTheLock) {
  TempRegistry reg;
  TPhases p;
  {
    TPhasedApp app(p);
    EXPECT_EQ(app.Run(), 0);
  }
  EXPECT_EQ(p.atStart.Seen(), 2);
  int atEnd = p.atEnd.Seen();  // the teardown may take the lock again before that thread wakes
  EXPECT_TRUE(atEnd == 4 || atEnd == 6) << atEnd;
  EXPECT_EQ(p.atTeardown.Seen(), 6);
}

}  // namespace
