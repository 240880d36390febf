#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plc/QORReadRegister.h"
#include "plc/QORResults.h"
#include "plc/QORWriteRegister.h"

// The register cache of a scan window, indexed by register address. A register reads only when the
// latest scan since the connection was made stored it. Writes the PLC has acknowledged but no scan
// has read back yet are remembered beside it, so that a bit write starts from them. The device's
// read lock guards it.
class TRegisterCache {
 public:
  TRegisterCache(int32_t first, int32_t count);

  int32_t First() const { return first_; }
  int32_t Count() const { return int32_t(values_.size()); }

  // False outside the cache and for a register not read in the latest scan.
  bool Get(int32_t address, int32_t& value) const;
  // The last value acknowledged for the register since it was read, else as Get.
  bool Latest(int32_t address, int32_t& value) const;

  // Stores long elements 0 to count-1 of block at address on (registers outside the cache are
  // skipped).
  void Store(int32_t address, QORResults& block, int32_t count);
  void Acknowledged(int32_t address, int32_t value);
  // Marks the registers from address to the end of the cache as not read.
  void Forget(int32_t address);
  void ForgetAll() { Forget(first_); }

  void* Data() { return values_.data(); }
  size_t DataBytes() const { return values_.size() * sizeof(QORReadRegister); }

 private:
  bool Index(int64_t address, size_t& index) const;

  int32_t first_;
  std::vector<QORReadRegister> values_;
  std::vector<uint8_t> read_;
  std::vector<QORWriteRegister> acknowledged_;
};
