#pragma once
// Tests: window timers on a clock the test drives. While the clock is manual, SetTimer starts no
// real timer: AdvanceTimerClock fires every timer that falls due, in time order and at its own
// period (10 ms at least, as real timers), as WM_TIMER or the timer's callback.
// User-interface thread.
#include "platform/base/WinTypes.h"

void UseManualTimerClock(bool manual);  // switching drops the timers of the manual clock
bool IsManualTimerClock();
DWORD ManualTimerClockNow();  // milliseconds since the manual clock started
void AdvanceTimerClock(DWORD ms);
