#include "shell/Timer.h"

#include <algorithm>

#include "platform/base/Threads.h"

Timer* Timer::head_ = nullptr;
Timer::TWalk* Timer::walks_ = nullptr;
int Timer::count_ = 0;
UINT_PTR Timer::systemTimer_ = 0;
uint32_t Timer::armedInterval_ = 0;
uint32_t Timer::armedAt_ = 0;

Timer::Timer(uint32_t interval, bool oneShot)
    : interval_(interval), flags_(Enabled | (oneShot ? uint32_t(OneShot) : 0u)) {
  next_ = head_;
  head_ = this;
  ++count_;
  if (!systemTimer_)
    StartSystemTimer();
  else
    WakeAtNextTick();  // a new timer fires at the next tick
}

Timer::~Timer() {
  for (Timer** link = &head_; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  for (TWalk* w = walks_; w; w = w->outer)  // deleted by another timer's Fire
    if (w->next == this) w->next = next_;
  if (--count_ == 0) StopSystemTimer();
}

void Timer::Fire(uint32_t now) {
  lastFire_ = now;
  flags_ |= HasFired;
  if (flags_ & OneShot) delete this;
}

// A new timer fires at the first tick, whatever the tick count; after that the elapsed time is
// taken modulo 2^32, so the counter's wrap neither stops nor rushes a timer.
bool Timer::IsDue(uint32_t now) const {
  if (!(flags_ & Enabled)) return false;
  if (!(flags_ & HasFired)) return true;
  return uint32_t(now - lastFire_) >= interval_;
}

uint32_t Timer::DueIn(uint32_t now) const {
  if (!(flags_ & HasFired)) return 0;
  uint32_t elapsed = now - lastFire_;
  return elapsed >= interval_ ? 0 : interval_ - elapsed;
}

uint32_t Timer::FirstDueIn(uint32_t now) {
  uint32_t first = LongestSleep;
  for (Timer* t = head_; t; t = t->next_)
    if (t->flags_ & Enabled) first = std::min(first, t->DueIn(now));
  return first;
}

void Timer::TheTimerProc(HWND, UINT, UINT_PTR, DWORD systemTime) {
  TWalk walk{nullptr, walks_};
  walks_ = &walk;
  for (Timer* t = head_; t; t = walk.next) {
    walk.next = t->next_;  // taken first: t may delete itself while it fires
    if (t->IsDue(systemTime)) t->Fire(systemTime);
  }
  walks_ = walk.outer;
  Arm(systemTime);  // nested walks too: a modal loop inside a Fire keeps the timers on time
}

// The ticks skipped are those at which no timer would have been due: the timer due first fires at
// the first tick at or after its time, as it would with a tick every 10 ms.
void Timer::Arm(uint32_t now) {
  if (!systemTimer_) return;
  uint32_t due = FirstDueIn(now);
  uint32_t interval = due <= Tick ? 1 : (due + Tick - 1) / Tick * Tick;
  armedAt_ = now;
  if (interval == armedInterval_) return;  // runs on in step
  armedInterval_ = interval;
  ::SetTimer(nullptr, systemTimer_, interval, &Timer::TheTimerProc);
}

void Timer::WakeAtNextTick() {
  if (!systemTimer_ || armedInterval_ <= Tick) return;
  uint32_t now = GetTickCount();
  if (uint32_t(now - armedAt_) + Tick >= armedInterval_) return;  // it ticks within one tick anyway
  armedInterval_ = 1;
  armedAt_ = now;
  ::SetTimer(nullptr, systemTimer_, 1, &Timer::TheTimerProc);
}

void Timer::StartSystemTimer() {
  if (systemTimer_) return;
  systemTimer_ = ::SetTimer(nullptr, 0, 1, &Timer::TheTimerProc);
  armedInterval_ = 1;
  armedAt_ = GetTickCount();
}

void Timer::StopSystemTimer() {
  if (systemTimer_) ::KillTimer(nullptr, systemTimer_);
  systemTimer_ = 0;
  armedInterval_ = 0;
}
