#pragma once
// One register of a device's register cache.
#include <cstdint>
#include <ostream>

class QORResults;

class QORReadRegister {
 public:
  QORReadRegister() = default;
  QORReadRegister(const QORReadRegister&) = default;
  explicit QORReadRegister(const QORResults& results);  // value = long element 0
  QORReadRegister& operator=(const QORReadRegister&) = default;
  QORReadRegister& operator=(int32_t value) {
    value_ = value;
    return *this;
  }

  int32_t Value() const { return value_; }

  bool operator==(const QORReadRegister& other) const { return value_ == other.value_; }
  bool operator<(const QORReadRegister& other) const { return value_ < other.value_; }

 private:
  int32_t value_ = 0;                      // the register as last read from the PLC
  [[maybe_unused]] int32_t reserved_ = 0;  // always 0
};

std::ostream& operator<<(std::ostream& os, const QORReadRegister& r);
