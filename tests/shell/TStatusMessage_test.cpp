#include "shell/TStatusMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/window/MessageBox.h"
#include "shell/Timer.h"

namespace {

// The pane alone, its timers driven by a replaced clock in ticks of 10 ms.
class StatusMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTickSource([this] { return now_; });
    SetMessageBeepHook([this](UINT type) { beeps.push_back(type); });
  }
  void TearDown() override {
    pane.reset();
    SetMessageBeepHook({});
    SetTickSource({});
  }
  void Run(DWORD ms) {
    for (DWORD done = 0; done < ms; done += 10) {
      now_ += 10;
      Timer::TheTimerProc(nullptr, WM_TIMER, 0, GetTickCount());
    }
  }
  // Runs until the pane is empty; the time that took.
  DWORD RunUntilCleared(DWORD limit = 10000) {
    DWORD start = now_;
    while (!pane->GetText().empty() && now_ - start < limit) Run(10);
    return now_ - start;
  }

  DWORD now_ = 123'456'789;
  std::vector<UINT> beeps;
  std::unique_ptr<TStatusMessage> pane = std::make_unique<TStatusMessage>();
};

TEST_F(StatusMessage, ShowsEachCodesTextAndBeepsForAllButZero) {
  struct Case {
    TStatusCode code;
    const char* text;
  } cases[] = {
      {1, "Insufficient privileges to perform operation"},
      {2, "Input out of range"},
      {3, "Invalid range specified"},
      {4, "Scaling Error"},
      {16, "System Error"},
      {17, "Device Error"},
      {18, "Network Error"},
      {5, "Undefined Error"},
      {-1, "Undefined Error"},
      {0x7FFFFFFF, "Undefined Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    beeps.clear();
    pane->SetMessage(c.code, false);
    EXPECT_EQ(pane->GetText(), c.text);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  }
  beeps.clear();
  pane->SetMessage(0, false);
  EXPECT_EQ(pane->GetText(), "");
  EXPECT_TRUE(beeps.empty());
  EXPECT_EQ(Timer::Count(), 0);  // without auto-clear no timer
}

TEST_F(StatusMessage, ClearsAboutThreeSecondsLater) {
  pane->SetMessage(17, true);
  EXPECT_EQ(pane->GetText(), "Device Error");
  Run(2900);
  EXPECT_EQ(pane->GetText(), "Device Error");
  DWORD shown = 2900 + RunUntilCleared();
  EXPECT_GE(shown, 3000u);
  EXPECT_LE(shown, 3020u);       // the first tick, then the delay
  EXPECT_EQ(Timer::Count(), 0);  // the timer freed itself
}

TEST_F(StatusMessage, AnEarlierMessagesTimerClearsALaterOne) {
  pane->SetMessage(1, true);
  Run(1500);
  pane->SetMessage(2, true);
  EXPECT_EQ(pane->GetText(), "Input out of range");
  DWORD shown = RunUntilCleared();  // by the first message's timer
  EXPECT_GE(shown, 1490u);
  EXPECT_LE(shown, 1530u);
  EXPECT_EQ(Timer::Count(), 1);  // the second one still runs and clears an empty pane
  Run(1600);
  EXPECT_EQ(Timer::Count(), 0);
  EXPECT_EQ(pane->GetText(), "");
}

TEST_F(StatusMessage, CodeZeroClearsAtOnceAndStillStartsATimer) {
  pane->SetMessage(4, true);
  Run(500);
  beeps.clear();
  pane->SetMessage(0, true);
  EXPECT_EQ(pane->GetText(), "");
  EXPECT_TRUE(beeps.empty());
  EXPECT_EQ(Timer::Count(), 2);
  Run(3100);
  EXPECT_EQ(Timer::Count(), 0);
}

TEST_F(StatusMessage, ClearingGoesOnAcrossTheTickWrap) {
  now_ = 0xFFFFFFFFu - 1000;
  pane->SetMessage(18, true);
  DWORD shown = RunUntilCleared();
  EXPECT_GE(shown, 3000u);
  EXPECT_LE(shown, 3020u);
  now_ = 200;  // a message shown just after the wrap is not held back either
  pane->SetMessage(18, true);
  shown = RunUntilCleared();
  EXPECT_GE(shown, 3000u);
  EXPECT_LE(shown, 3020u);
}

TEST_F(StatusMessage, ThePanesTimersEndWithIt) {
  pane->SetMessage(1, true);
  pane->SetMessage(2, true);
  EXPECT_EQ(Timer::Count(), 2);
  pane.reset();  // the status bar went before the messages were cleared
  EXPECT_EQ(Timer::Count(), 0);
  Run(4000);
}

}  // namespace
