/*
 * A plain, copyable pair of register address and value that waits to be sent to the PLC.
 */
#pragma once
// One entry of a device's write queue.
#include <cstdint>
#include <ostream>

class QORWriteRegister {
 public:
  QORWriteRegister() = default;
  QORWriteRegister(int32_t address, int32_t value) : address_(address), value_(value) {}
  QORWriteRegister(const QORWriteRegister&) = default;
  QORWriteRegister& operator=(const QORWriteRegister&) = default;

  int32_t Address() const { return address_; }
  int32_t Value() const { return value_; }  // the clients send its low 16 bits

  bool operator==(const QORWriteRegister& other) const {
    return address_ == other.address_ && value_ == other.value_;
  }
  // Orders by address alone, unlike the equality above: (5, 1) and (5, 2) are unequal, yet neither
  // is less than the other.
  bool operator<(const QORWriteRegister& other) const { return address_ < other.address_; }

 private:
  int32_t address_ = 0;
  int32_t value_ = 0;
};

std::ostream& operator<<(std::ostream& os, const QORWriteRegister& w);
