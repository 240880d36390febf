#include "shell/OneShotMessageTimer.h"

#include "platform/base/Threads.h"

OneShotMessageTimer::OneShotMessageTimer(HWND target, UINT msg, WPARAM wParam, LPARAM lParam,
                                         uint32_t interval)
    : Timer(interval, true), target_(target), msg_(msg), wParam_(wParam), lParam_(lParam) {
  StartCountingFrom(GetTickCount());  // the message is due after the interval, not at the next tick
}

void OneShotMessageTimer::Fire(uint32_t now) {
  ::SendMessage(target_, msg_, wParam_, lParam_);
  Timer::Fire(now);
}
