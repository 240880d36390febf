/*
 * Keeps simulated timers in a table keyed by window and id, and fires them only from within
 * AdvanceTimerClock. The clock stands still between those calls.
 */
#include "platform/window/TimerClock.h"

#include <map>

#include "platform/window/WindowImpl.h"

namespace {

struct TManualTimer {
  UINT period;
  uint64_t due;
  TIMERPROC proc;
};
bool g_manual = false;
uint64_t g_now = 0;
std::map<std::pair<HWND, UINT_PTR>, TManualTimer> g_timers;

}  // namespace

void UseManualTimerClock(bool manual) {
  g_manual = manual;
  g_now = 0;
  g_timers.clear();
}

bool IsManualTimerClock() {
  return g_manual;
}

DWORD ManualTimerClockNow() {
  return DWORD(g_now);
}

bool ManualTimerStart(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
  if (!g_manual) return false;
  UINT period = ms < 10 ? 10 : ms;
  // Starting an id the window already has replaces that timer and begins its period again.
  g_timers[{hwnd, id}] = TManualTimer{period, g_now + period, proc};
  return true;
}

bool ManualTimerStop(HWND hwnd, UINT_PTR id) {
  bool any = false;
  for (auto it = g_timers.begin(); it != g_timers.end();) {
    // Id 0 with a window matches all its timers; DestroyHandle relies on this.
    if (it->first.first == hwnd && (it->first.second == id || (hwnd && id == 0))) {
      it = g_timers.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

void AdvanceTimerClock(DWORD ms) {
  const uint64_t end = g_now + ms;
  for (;;) {
    // Searched afresh each round, since a callback may change the table. Periods 10 and 25
    // advanced by 30 fire at 10, 20, 25 and 30.
    auto next = g_timers.end();
    for (auto it = g_timers.begin(); it != g_timers.end(); ++it)
      if (it->second.due <= end && (next == g_timers.end() || it->second.due < next->second.due)) next = it;
    if (next == g_timers.end()) break;
    auto key = next->first;
    g_now = next->second.due;
    // Moved on before firing, because the callback may erase this entry.
    next->second.due += next->second.period;
    FireWindowTimer(key.first, key.second, next->second.proc);  // may start or kill timers
  }
  g_now = end;
}
