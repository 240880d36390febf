#pragma once
// Software timers: one process-wide list, walked on every tick of a single 1 ms system timer. Each
// timer fires when its own interval has passed since it last fired. User-interface thread only.
// The system timer ticks every 10 ms at the finest; while no timer is due for several ticks it
// sleeps over them, to the tick at which the first one is due, so that every timer fires at the
// tick it would have fired at anyway.
#include <cstdint>

#include "platform/window/Window.h"

class Timer {
 public:
  enum : uint32_t { Enabled = 1, OneShot = 2, HasFired = 4 };

  explicit Timer(uint32_t interval, bool oneShot = false);
  // Virtual so that a one-shot timer freeing itself in Fire ends as the class it is.
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Records now as the last fire time; a one-shot timer then deletes itself. Subclasses do their
  // work first and then call this.
  virtual void Fire(uint32_t now);

  // The system timer's callback: fires every enabled timer whose interval has passed.
  static void TheTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD systemTime);
  static void StartSystemTimer();
  static void StopSystemTimer();

  static Timer* First() { return head_; }
  Timer* Next() const { return next_; }
  static int Count() { return count_; }
  static bool IsSystemTimerRunning() { return systemTimer_ != 0; }
  // The interval the system timer runs at now: 1 while a timer is due within a tick, otherwise the
  // ticks to the first due timer, in ms.
  static uint32_t SystemTimerInterval() { return armedInterval_; }
  static constexpr uint32_t Tick = 10;             // the system timer's granularity
  static constexpr uint32_t LongestSleep = 10000;  // with no timer enabled

  uint32_t GetInterval() const { return interval_; }
  uint32_t GetLastFire() const { return lastFire_; }
  bool IsOneShot() const { return flags_ & OneShot; }
  void SetOneShot(bool oneShot) { flags_ = oneShot ? (flags_ | OneShot) : (flags_ & ~OneShot); }
  void Enable(bool enable) {
    flags_ = enable ? (flags_ | Enabled) : (flags_ & ~Enabled);
    if (enable) WakeAtNextTick();
  }
  bool IsEnabled() const { return flags_ & Enabled; }

 protected:
  // Counts the first interval from now instead of firing at the next tick.
  void StartCountingFrom(uint32_t now) {
    lastFire_ = now;
    flags_ |= HasFired;
  }

 private:
  bool IsDue(uint32_t now) const;
  uint32_t DueIn(uint32_t now) const;  // ms until due; 0 when due now or at the first tick
  static uint32_t FirstDueIn(uint32_t now);
  // Sets the system timer to tick once the first timer is due.
  static void Arm(uint32_t now);
  // A timer became due: the system timer ticks again within one tick.
  static void WakeAtNextTick();

  Timer* next_ = nullptr;
  uint32_t lastFire_ = 0;
  uint32_t interval_;
  uint32_t flags_;

  struct TWalk {  // a running walk of the list; walks nest when a Fire runs a modal loop
    Timer* next;
    TWalk* outer;
  };

  static Timer* head_;
  static TWalk* walks_;
  static int count_;
  static UINT_PTR systemTimer_;
  static uint32_t armedInterval_;  // as asked of the system timer
  static uint32_t armedAt_;        // the tick count when it was asked
};
