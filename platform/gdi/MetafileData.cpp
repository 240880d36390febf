/*
 * Recognises which of three metafile layouts a block of bytes holds and turns it into a checked
 * list of records plus size information. ParseMetafile picks the branch by signature; the branch
 * reads its header, copies the bytes it keeps into the model and walks the records there, so
 * stored offsets refer to that copy and not to the caller's data. The walk checks a record's size
 * before storing it, which TMetafileData::Params relies on when it subtracts the record header. A
 * failure leaves the caller with an empty model.
 */
#include "platform/gdi/MetafileData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr size_t kEmfHeaderSize = 88;
constexpr uint16_t kWmfEof = 0x0000;
constexpr uint16_t kWmfSetWindowOrg = 0x020B;
constexpr uint16_t kWmfSetWindowExt = 0x020C;
constexpr uint32_t kEmfHeader = 1;
constexpr uint32_t kEmfEof = 14;

bool Refuse(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Clamps before rounding so that the cast stays in range: 720 units at 1440 per inch give 720 * 96
// / 1440 = 48 pixels.
int32_t Round96(double units, double perInch) {
  return perInch > 0 ? int32_t(std::lround(std::clamp(units * 96.0 / perInch, -2e9, 2e9))) : 0;
}

// The plain metafile's window, as its first window records set it.
TRect FirstWindow(const TMetafileData& m) {
  bool haveOrg = false, haveExt = false;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  for (const TMetaRecord& r : m.records) {
    if (r.type != kWmfSetWindowOrg && r.type != kWmfSetWindowExt) continue;
    TMetaReader p = m.Params(r);
    int32_t b = p.I16(0), a = p.I16(2);  // y, x: parameters come in reverse order
    // A record too short for both values is passed over; a later one of the same type can still
    // set the window.
    if (!p.Ok()) continue;
    if (r.type == kWmfSetWindowOrg && !haveOrg) x = a, y = b, haveOrg = true;
    if (r.type == kWmfSetWindowExt && !haveExt) cx = a, cy = b, haveExt = true;
    if (haveOrg && haveExt) break;
  }
  if (!haveExt) return TRect();
  return TRect(x, y, x + cx, y + cy).Normalized();
}

bool ParseWmfRecords(TMetafileData& m, std::string* error) {
  TMetaReader h(m.bytes.data(), m.bytes.size());
  uint16_t type = h.U16(0), headerWords = h.U16(2);
  uint32_t sizeWords = h.U32(6);
  m.objectCount = h.U16(10);
  if (!h.Ok()) return Refuse(error, "file shorter than its metafile header");
  if ((type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2)
    return Refuse(error, "not a metafile (bad header)");
  // The header's size is trusted only as a bound: a file holding less is read as far as it goes.
  uint64_t end = std::min<uint64_t>(uint64_t(sizeWords) * 2, m.bytes.size());
  // A declared size too small even for the header, such as 0, is ignored and the whole block is
  // read.
  if (end < kWmfHeaderSize) end = m.bytes.size();
  m.bytes.resize(size_t(end));
  size_t at = kWmfHeaderSize;
  // at never passes the end, because each step is checked first, so the unsigned subtraction
  // cannot wrap. Running out of bytes without an end record is accepted.
  while (m.bytes.size() - at >= 6) {
    TMetaReader r(m.bytes.data() + at, m.bytes.size() - at);
    uint64_t bytes = uint64_t(r.U32(0)) * 2;
    uint16_t function = r.U16(4);
    // A size of 0 would keep the walk on the same record for ever.
    if (bytes < 6) return Refuse(error, "record size below its header");
    if (bytes > m.bytes.size() - at) return Refuse(error, "record runs past the end of the file");
    if (function == kWmfEof) break;
    m.records.push_back({function, uint32_t(at), uint32_t(bytes)});
    at += size_t(bytes);
  }
  return true;
}

bool ParseWmf(const uint8_t* data, size_t size, bool placeable, TMetafileData& m, std::string* error) {
  size_t start = 0;
  if (placeable) {
    if (size < kPlaceableSize + kWmfHeaderSize) return Refuse(error, "file shorter than its header");
    TMetaReader p(data, size);
    int16_t l = p.I16(6), t = p.I16(8), r = p.I16(10), b = p.I16(12);
    m.unitsPerInch = p.U16(14);
    m.bounds = TRect(l, t, r, b).Normalized();
    double inch = m.unitsPerInch ? m.unitsPerInch : 1440;
    m.screenSize = TSize(Round96(m.bounds.Width(), inch), Round96(m.bounds.Height(), inch));
    start = kPlaceableSize;
  } else if (size < kWmfHeaderSize) {
    return Refuse(error, "file shorter than its header");
  }
  m.kind = placeable ? TMetafileKind::Placeable : TMetafileKind::Plain;
  // The placeable header is dropped here, so both kinds reach ParseWmfRecords with the standard
  // header at offset 0.
  m.bytes.assign(data + start, data + size);
  if (!ParseWmfRecords(m, error)) return false;
  // A plain file has no stated bounds, so they come from the records and must wait for the walk.
  // Its window units are taken as pixels one to one.
  if (!placeable) {
    m.bounds = FirstWindow(m);
    m.screenSize = m.bounds.Size();
  }
  return true;
}

int32_t PastEnd(int32_t inclusive) {
  return inclusive == INT32_MAX ? inclusive : inclusive + 1;
}

RECT ReadRect(TMetaReader& r, size_t at) {
  return RECT{r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
}

bool ParseEmf(const uint8_t* data, size_t size, TMetafileData& m, std::string* error) {
  TMetaReader h(data, size);
  uint32_t type = h.U32(0), headerSize = h.U32(4);
  RECT bounds = ReadRect(h, 8);
  m.frame = ReadRect(h, 24);
  uint32_t fileBytes = h.U32(48);
  m.objectCount = h.U16(56);
  m.devicePixels = SIZE{h.I32(72), h.I32(76)};
  m.deviceMillimetres = SIZE{h.I32(80), h.I32(84)};
  if (!h.Ok()) return Refuse(error, "file shorter than its header");
  if (type != kEmfHeader || headerSize < kEmfHeaderSize || headerSize > size)
    return Refuse(error, "enhanced metafile header does not fit the file");
  m.kind = TMetafileKind::Enhanced;
  size_t end = size;
  // A stated length outside headerSize to size is ignored and all the data is kept.
  if (fileBytes >= headerSize && fileBytes < size) end = fileBytes;
  m.bytes.assign(data, data + end);
  // Bounds are inclusive in the file; the layer's rectangles are exclusive.
  if (bounds.right >= bounds.left && bounds.bottom >= bounds.top)
    m.bounds = TRect(bounds.left, bounds.top, PastEnd(bounds.right), PastEnd(bounds.bottom));
  // The frame is in 0.01 mm, 2540 to the inch. Subtracting as doubles avoids integer overflow with
  // extreme edges.
  m.screenSize = TSize(Round96(double(m.frame.right) - m.frame.left, 2540),
                       Round96(double(m.frame.bottom) - m.frame.top, 2540));
  size_t at = 0;
  while (m.bytes.size() - at >= 8) {
    TMetaReader r(m.bytes.data() + at, m.bytes.size() - at);
    uint32_t recType = r.U32(0), bytes = r.U32(4);
    if (bytes < 8) return Refuse(error, "record size below its header");
    if (bytes > m.bytes.size() - at) return Refuse(error, "record runs past the end of the file");
    if (recType == kEmfEof) break;
    // The header is itself the first record: the walk steps over it by its own size but does not
    // list it for playing.
    if (at > 0) m.records.push_back({recType, uint32_t(at), bytes});
    at += bytes;
  }
  return true;
}

}  // namespace

bool ParseMetafile(const uint8_t* data, size_t size, TMetafileData& out, std::string* error) {
  out = TMetafileData();
  // Record offsets and sizes are stored in 32 bits.
  if (size > UINT32_MAX) return Refuse(error, "file too large");
  TMetaReader r(data, size);
  bool ok;
  if (size >= 44 && r.U32(40) == kEmfSignature)
    ok = ParseEmf(data, size, out, error);
  else if (size >= 4 && r.U32(0) == kPlaceableKey)
    ok = ParseWmf(data, size, true, out, error);
  else
    ok = ParseWmf(data, size, false, out, error);
  if (!ok) out = TMetafileData();
  return ok;
}
