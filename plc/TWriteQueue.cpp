/*
 * Hands queued writes to the worker and looks up pending ones.
 */
#include "plc/TWriteQueue.h"

bool TWriteQueue::Pending(int32_t address, int32_t& value) const {
  // Queued writes are newer than those in flight, so they win.
  for (const auto* list : {&queued_, &inFlight_}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if (it->Address() == address) {
        value = it->Value();
        return true;
      }
    }
  }
  return false;
}

bool TWriteQueue::TakeAll() {
  if (queued_.empty()) return false;
  inFlight_.swap(queued_);
  queued_.clear();
  return true;
}
