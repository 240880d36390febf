/*
 * Holds at most one parsed picture, with a null data_ meaning none. LoadFile reads the whole file
 * into memory and hands it to LoadBytes, which parses into a fresh object and keeps it only on
 * success. The queries and Play work from that object, or return empty values or false without it.
 */
#include "platform/gdi/Metafile.h"

#include <fstream>

#include "platform/gdi/MetafileData.h"
#include "platform/gdi/MetafilePlayer.h"

namespace {
constexpr std::streamoff kLargestPicture = 256 << 20;
}

// Defaulted here, where TMetafileData is complete, because unique_ptr needs the full type to
// delete it.
TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;
TMetafile::TMetafile(TMetafile&&) noexcept = default;
TMetafile& TMetafile::operator=(TMetafile&&) noexcept = default;

bool TMetafile::LoadFile(const std::string& path, std::string* error) {
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg returns -1 on failure, which the cast to size_t below would turn into a huge allocation.
  if (size < 0 || size > kLargestPicture) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return LoadBytes(bytes.data(), bytes.size(), error);
}

bool TMetafile::LoadBytes(const void* data, size_t size, std::string* error) {
  Clear();
  auto parsed = std::make_unique<TMetafileData>();
  if (!ParseMetafile(static_cast<const uint8_t*>(data), size, *parsed, error)) return false;
  data_ = std::move(parsed);
  return true;
}

void TMetafile::Clear() {
  data_.reset();
}

bool TMetafile::IsLoaded() const {
  return data_ != nullptr;
}

TMetafileKind TMetafile::Kind() const {
  return data_ ? data_->kind : TMetafileKind::None;
}

TRect TMetafile::Bounds() const {
  return data_ ? data_->bounds : TRect();
}

TSize TMetafile::ScreenSize() const {
  return data_ ? data_->screenSize : TSize();
}

size_t TMetafile::RecordCount() const {
  return data_ ? data_->records.size() : 0;
}

bool TMetafile::Play(TDC& dc, const TRect& rect) const {
  return data_ && PlayMetafile(*data_, dc, rect);
}
