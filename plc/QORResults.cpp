/*
 * Holds the bytes of PLC values and moves single elements in and out through views of different
 * widths. All views start at the same byte, so short elements 2 and 3 share their bytes with long
 * element 1. The typed setters and getters differ only in the width they pass to Store and Load,
 * which do the bounds check.
 */
#include "plc/QORResults.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

QORResults::QORResults(int32_t byteSize, int32_t lockFlag) : lockFlag_(lockFlag) {
  if (byteSize <= 0) return;
  block_ = static_cast<unsigned char*>(std::calloc(size_t(byteSize), 1));
  if (!block_) return;  // no block: every view is empty
  // Set only once the block exists, so a valid index also implies a block.
  byteSize_ = byteSize;
  // Keeping the poll path off paged-out memory is best effort: without the privilege the block
  // stays pageable and works the same.
  if (lockFlag_ != 0) locked_ = mlock(block_, size_t(byteSize_)) == 0;
}

QORResults::~QORResults() {
  // Unlocking must come before the free, while the block is still ours.
  if (locked_) munlock(block_, size_t(byteSize_));
  std::free(block_);
}

int32_t* QORResults::GetLongPtr(int32_t index) {
  if (Valid(index, 4)) return reinterpret_cast<int32_t*>(block_) + index;
  // Cleared first, because GetLong leaves it alone when the block is shorter than four bytes; the
  // caller then reads 0.
  scratch_ = 0;
  GetLong(&scratch_, 0);
  return &scratch_;
}

void QORResults::Store(const void* value, int32_t index, int32_t width) {
  // The offset is index times width: double element 2 starts at byte 16. A partial element at the
  // end is out of range, so 10 bytes hold one double.
  if (value && Valid(index, width)) std::memcpy(block_ + size_t(index) * size_t(width), value, size_t(width));
}

void QORResults::Load(void* value, int32_t index, int32_t width) const {
  if (value && Valid(index, width)) std::memcpy(value, block_ + size_t(index) * size_t(width), size_t(width));
}

void QORResults::SetLong(const int32_t* v, int32_t i) {
  Store(v, i, 4);
}
void QORResults::GetLong(int32_t* v, int32_t i) const {
  Load(v, i, 4);
}
void QORResults::SetShort(const int16_t* v, int32_t i) {
  Store(v, i, 2);
}
void QORResults::GetShort(int16_t* v, int32_t i) const {
  Load(v, i, 2);
}
void QORResults::SetUShort(const uint16_t* v, int32_t i) {
  Store(v, i, 2);
}
void QORResults::GetUShort(uint16_t* v, int32_t i) const {
  Load(v, i, 2);
}
void QORResults::SetChar(const char* v, int32_t i) {
  Store(v, i, 1);
}
void QORResults::GetChar(char* v, int32_t i) const {
  Load(v, i, 1);
}
void QORResults::SetFloat(const float* v, int32_t i) {
  Store(v, i, 4);
}
void QORResults::GetFloat(float* v, int32_t i) const {
  Load(v, i, 4);
}
void QORResults::SetDouble(const double* v, int32_t i) {
  Store(v, i, 8);
}
void QORResults::GetDouble(double* v, int32_t i) const {
  Load(v, i, 8);
}
void QORResults::SetULong(const uint32_t* v, int32_t i) {
  Store(v, i, 4);
}
void QORResults::GetULong(uint32_t* v, int32_t i) const {
  Load(v, i, 4);
}
