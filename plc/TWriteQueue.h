#pragma once
#include <cstdint>
#include <vector>

#include "plc/QORWriteRegister.h"

// Writes waiting for the worker, in the order queued. The worker takes them all out at once and
// sends them with the lock released, so queueing never waits for the network. The device's write
// lock guards it; the worker reads the writes in flight without it, and changes them only under it.
class TWriteQueue {
 public:
  TWriteQueue() { queued_.reserve(51); }

  void Append(int32_t address, int32_t value) { queued_.emplace_back(address, value); }
  // The value of the last write to the register still queued or in flight.
  bool Pending(int32_t address, int32_t& value) const;
  bool Empty() const { return queued_.empty(); }

  // Moves the queue into flight; false when there was nothing queued.
  bool TakeAll();
  const std::vector<QORWriteRegister>& InFlight() const { return inFlight_; }
  void Landed() { inFlight_.clear(); }
  void Clear() { queued_.clear(); }

 private:
  std::vector<QORWriteRegister> queued_;
  std::vector<QORWriteRegister> inFlight_;
};
