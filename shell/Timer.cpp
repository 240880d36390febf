#include "shell/Timer.h"

Timer* Timer::head_ = nullptr;
Timer::TWalk* Timer::walks_ = nullptr;
int Timer::count_ = 0;
UINT_PTR Timer::systemTimer_ = 0;

Timer::Timer(uint32_t interval, bool oneShot)
    : interval_(interval), flags_(Enabled | (oneShot ? uint32_t(OneShot) : 0u)) {
  next_ = head_;
  head_ = this;
  ++count_;
  if (!systemTimer_) StartSystemTimer();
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

void Timer::TheTimerProc(HWND, UINT, UINT_PTR, DWORD systemTime) {
  TWalk walk{nullptr, walks_};
  walks_ = &walk;
  for (Timer* t = head_; t; t = walk.next) {
    walk.next = t->next_;  // taken first: t may delete itself while it fires
    if (t->IsDue(systemTime)) t->Fire(systemTime);
  }
  walks_ = walk.outer;
}

void Timer::StartSystemTimer() {
  if (!systemTimer_) systemTimer_ = ::SetTimer(nullptr, 0, 1, &Timer::TheTimerProc);
}

void Timer::StopSystemTimer() {
  if (systemTimer_) ::KillTimer(nullptr, systemTimer_);
  systemTimer_ = 0;
}
