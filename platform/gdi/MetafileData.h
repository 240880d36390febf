#pragma once
// The record model of a metafile (layer internal): the bytes, the list of records found in them and
// the header fields the player needs. ParseMetafile checks the structure: the header against the
// file, each record's size against what is left of the file. Parameters inside a record are read
// through TMetaReader, which never reads outside the record.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Metafile.h"

// Bounded little-endian reads. A read outside the span gives 0 and marks the reader failed, so a
// handler reads all its parameters first and acts only when Ok().
class TMetaReader {
 public:
  TMetaReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Size() const { return size_; }
  bool Has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
  // length bytes at offset, or null (and failed) when they are not all there
  const uint8_t* Span(size_t offset, size_t length) {
    if (Has(offset, length)) return data_ + offset;
    ok_ = false;
    return nullptr;
  }
  uint8_t U8(size_t offset) { return Get<uint8_t>(offset); }
  uint16_t U16(size_t offset) { return Get<uint16_t>(offset); }
  int16_t I16(size_t offset) { return Get<int16_t>(offset); }
  uint32_t U32(size_t offset) { return Get<uint32_t>(offset); }
  int32_t I32(size_t offset) { return Get<int32_t>(offset); }
  float F32(size_t offset) { return Get<float>(offset); }
  // count items of itemSize bytes at offset all present (overflow-safe)
  bool HasArray(size_t offset, uint64_t count, size_t itemSize) const {
    return offset <= size_ && count <= (size_ - offset) / itemSize;
  }

 private:
  template <typename T>
  T Get(size_t offset) {
    T v{};
    if (const uint8_t* p = Span(offset, sizeof(T))) std::memcpy(&v, p, sizeof(T));
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  bool ok_ = true;
};

struct TMetaRecord {
  uint32_t type = 0;    // WMF: the function word; EMF: the record type
  uint32_t offset = 0;  // of the record's first byte in TMetafileData::bytes
  uint32_t size = 0;    // of the whole record in bytes
};

struct TMetafileData {
  TMetafileKind kind = TMetafileKind::None;
  std::vector<uint8_t> bytes;  // a Windows metafile from its own header on; an enhanced one whole
  std::vector<TMetaRecord> records;
  uint32_t objectCount = 0;  // size of the picture's object table
  TRect bounds;              // as TMetafile::Bounds
  TSize screenSize;
  // placeable
  uint16_t unitsPerInch = 0;
  // enhanced: frame in 0.01 mm, reference device in pixels and millimetres
  RECT frame{};
  SIZE devicePixels{}, deviceMillimetres{};

  // the record's parameters: the bytes after its header
  TMetaReader Params(const TMetaRecord& r) const {
    size_t header = kind == TMetafileKind::Enhanced ? 8 : 6;
    return TMetaReader(bytes.data() + r.offset + header, r.size - header);
  }
};

// Fills out from data; false with a reason when the data is not a metafile we can play.
bool ParseMetafile(const uint8_t* data, size_t size, TMetafileData& out, std::string* error);

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
