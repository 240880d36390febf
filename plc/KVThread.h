#pragma once
// A thread with a stop event: Terminate only signals the event, and the body learns that it is
// to stop by waiting on it (alone, or together with other waitable objects).
#include "platform/base/Threads.h"

class KVThread : public TThread {
 public:
  KVThread() = default;
  // Signals the stop event and waits for a running body: it may still wait on the event.
  // Subclasses whose body uses their own members stop it in their own destructors.
  ~KVThread() override;

  void Terminate() override { stop_.Set(); }

 protected:
  TEventSemaphore& StopEvent() { return stop_; }

 private:
  TEventSemaphore stop_{false, false};  // auto-reset, not signalled
};
