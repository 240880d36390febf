#pragma once
// The value buffer of every PLC read and write: one zero-filled block seen through typed views.
#include <cstdint>

class QORResults {
 public:
  QORResults(int32_t byteSize, int32_t lockFlag);
  ~QORResults();
  QORResults(const QORResults&) = delete;
  QORResults& operator=(const QORResults&) = delete;

  // Element index of the long view, read and written in place. An index outside the view gives a
  // scratch word holding a copy of element 0: reads see element 0, writes change nothing.
  int32_t* GetLongPtr(int32_t index);

  // Setters store nothing and getters leave *value unchanged for an index outside the view.
  void SetLong(const int32_t* value, int32_t index);
  void GetLong(int32_t* value, int32_t index) const;
  void SetShort(const int16_t* value, int32_t index);
  void GetShort(int16_t* value, int32_t index) const;
  void SetUShort(const uint16_t* value, int32_t index);
  void GetUShort(uint16_t* value, int32_t index) const;
  void SetChar(const char* value, int32_t index);
  void GetChar(char* value, int32_t index) const;
  void SetFloat(const float* value, int32_t index);
  void GetFloat(float* value, int32_t index) const;
  void SetDouble(const double* value, int32_t index);
  void GetDouble(double* value, int32_t index) const;
  void SetULong(const uint32_t* value, int32_t index);
  void GetULong(uint32_t* value, int32_t index) const;

  int32_t ByteSize() const { return byteSize_; }
  bool IsLocked() const { return locked_; }

 private:
  // Element count of a view of the given element width.
  int32_t Count(int32_t width) const { return byteSize_ / width; }
  bool Valid(int32_t index, int32_t width) const { return index >= 0 && index < Count(width); }
  void Store(const void* value, int32_t index, int32_t width);
  void Load(void* value, int32_t index, int32_t width) const;

  unsigned char* block_ = nullptr;
  int32_t byteSize_ = 0;  // 0 when the block could not be allocated
  int32_t lockFlag_ = 0;
  bool locked_ = false;  // the block really is locked into memory
  int32_t scratch_ = 0;  // target of GetLongPtr for an index outside the view
};
