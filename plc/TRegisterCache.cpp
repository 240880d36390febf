/*
 * Holds each register's value beside a read flag, so a value counts only while its flag is set.
 * Store fills values, sets flags and drops the acknowledged writes that the read supersedes;
 * Forget clears both from an address on.
 */
#include "plc/TRegisterCache.h"

#include <algorithm>

TRegisterCache::TRegisterCache(int32_t first, int32_t count)
    : first_(first), values_(size_t(std::max(count, 0))), read_(values_.size(), 0) {}

// The 64-bit offset keeps address + k from wrapping near INT32_MAX. With first 100 and 10
// registers, 109 gives index 9 and 110 fails.
bool TRegisterCache::Index(int64_t address, size_t& index) const {
  int64_t offset = address - first_;
  if (offset < 0 || offset >= int64_t(values_.size())) return false;
  index = size_t(offset);
  return true;
}

bool TRegisterCache::Get(int32_t address, int32_t& value) const {
  size_t i;
  if (!Index(address, i) || !read_[i]) return false;
  value = values_[i].Value();
  return true;
}

bool TRegisterCache::Latest(int32_t address, int32_t& value) const {
  // Newest first, since one register may have several acknowledged writes.
  for (auto it = acknowledged_.rbegin(); it != acknowledged_.rend(); ++it) {
    if (it->Address() == address) {
      value = it->Value();
      return true;
    }
  }
  return Get(address, value);
}

void TRegisterCache::Store(int32_t address, QORResults& block, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    size_t i;
    if (!Index(int64_t(address) + k, i)) continue;
    values_[i] = *block.GetLongPtr(k);
    read_[i] = 1;
  }
  // What the PLC now holds supersedes what was acknowledged before this read.
  int64_t end = int64_t(address) + count;
  std::erase_if(acknowledged_,
                [&](const QORWriteRegister& w) { return w.Address() >= address && w.Address() < end; });
}

void TRegisterCache::Acknowledged(int32_t address, int32_t value) {
  acknowledged_.emplace_back(address, value);
}

void TRegisterCache::Forget(int32_t address) {
  // An address at or below the first register clears everything.
  size_t from = 0;
  if (address > first_ && !Index(address, from)) return;
  std::fill(read_.begin() + ptrdiff_t(from), read_.end(), 0);
  std::erase_if(acknowledged_, [&](const QORWriteRegister& w) { return w.Address() >= address; });
}
