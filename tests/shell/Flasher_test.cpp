#include "shell/Flasher.h"

#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "platform/base/Threads.h"
#include "shell/Timer.h"
#include "shell/tav32App.h"

namespace {

using FlasherTest = AppFixture;

// The application's own blink timer, its ticks driven by a replaced clock.
TEST_F(FlasherTest, TheBlinkPhaseFlipsEvery750Milliseconds) {
  DWORD now = 0;
  SetTickSource([&] { return now; });
  for (DWORD start : {DWORD(86'400'000), DWORD(0xFFFFFFFFu - 1600), DWORD(40)}) {
    SCOPED_TRACE(start);
    now = start;
    tav32App app;
    EXPECT_EQ(Timer::Count(), 1);
    std::vector<DWORD> flips;
    uint8_t phase = app.GetFlash();
    for (int i = 0; i < 400; ++i) {  // 4 s in ticks of 10 ms
      now += 10;
      Timer::TheTimerProc(nullptr, WM_TIMER, 0, GetTickCount());
      if (app.GetFlash() != phase) {
        EXPECT_EQ(app.GetFlash(), phase == 1 ? 0 : 1);
        phase = app.GetFlash();
        flips.push_back(now - start);
      }
    }
    ASSERT_EQ(flips.size(), 6u);  // at the first tick, then every 750 ms
    EXPECT_EQ(flips[0], 10u);
    for (size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], 750u);
  }
  EXPECT_EQ(Timer::Count(), 0);  // the blink timer ends with its application
  SetTickSource({});
}

TEST_F(FlasherTest, ToggleTurnsAnyPhaseButOneIntoOne) {
  tav32App app;
  uint8_t first = app.GetFlash();
  app.ToggleFlash();
  EXPECT_NE(app.GetFlash(), first);
  app.ToggleFlash();
  EXPECT_EQ(app.GetFlash(), first);
}

}  // namespace
