/*
 * Decodes a device-independent bitmap into a 32-bit QImage whose top row comes first, whatever
 * order the file used. ReadInfo collects size, depth, channel masks and colour table and works out
 * where the info block ends; DecodeDib then checks the pixel data against those numbers and has
 * Pixel translate one pixel at a time. Pixel does no bounds checks of its own, so the size checks
 * in DecodeDib must come before its loop. Compressed JPEG and PNG contents go to Qt's loader
 * instead.
 */
#include "platform/gdi/MetafileDib.h"

#include <vector>

#include "platform/gdi/MetafileData.h"

namespace {

constexpr uint32_t kRgb = 0, kBitfields = 3, kJpeg = 4, kPng = 5;
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t(1) << 24;

// The default masks give five bits to each channel, the layout of a 16-bit bitmap that brings no
// masks.
struct TDibInfo {
  int32_t width = 0, height = 0;  // height negative: top row first
  uint16_t bitCount = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  std::vector<QRgb> colours;
  size_t infoBytes = 0;  // header with colour table or masks
};

bool ReadInfo(TMetaReader& r, TDibInfo& d) {
  uint32_t headerSize = r.U32(0);
  size_t entrySize = 4;
  uint32_t used = 0;
  if (headerSize == 12) {  // core header
    d.width = r.U16(4);
    d.height = r.I16(6);
    d.bitCount = r.U16(10);
    entrySize = 3;
  } else if (headerSize >= 40) {
    d.width = r.I32(4);
    d.height = r.I32(8);
    d.bitCount = r.U16(14);
    d.compression = r.U32(16);
    used = r.U32(32);
  } else {
    return false;
  }
  if (!r.Ok()) return false;
  size_t at = headerSize;
  if (d.compression == kBitfields) {
    if (d.bitCount != 16 && d.bitCount != 32) return false;
    size_t maskAt = headerSize >= 52 ? 40 : headerSize;  // inside newer headers, else after
    for (int i = 0; i < 3; i++) d.masks[i] = r.U32(maskAt + 4 * i);
    if (headerSize < 52) at += 12;
  } else if (d.bitCount == 32) {
    d.masks[0] = 0xFF0000, d.masks[1] = 0xFF00, d.masks[2] = 0xFF;
  }
  if (d.bitCount <= 8) {
    uint32_t full = 1u << d.bitCount;
    // A count of 0, or one above what the depth can index, means the full table: 8 bits with used
    // = 16 gives 16 entries, with used = 0 it gives 256.
    uint32_t count = used && used < full ? used : full;
    if (!r.HasArray(at, count, entrySize)) return false;
    for (uint32_t i = 0; i < count; i++) {
      size_t e = at + i * entrySize;
      // Table entries are stored blue, green, red.
      d.colours.push_back(qRgb(r.U8(e + 2), r.U8(e + 1), r.U8(e)));
    }
    at += count * entrySize;
  } else if (used && headerSize >= 40) {
    if (!r.HasArray(at, used, 4)) return false;
    at += size_t(used) * 4;  // a table a true-colour bitmap does not use
  }
  d.infoBytes = at;
  return r.Ok();
}

int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, s++;
  return s;
}

// Scales a channel of whatever width to 0..255. With mask 0x03E0 the shift is 5 and the maximum
// 31, so a field value of 16 becomes 16 * 255 / 31 = 131.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  uint32_t v = (pixel & mask) >> Shift(mask);
  uint32_t max = mask >> Shift(mask);
  return uint8_t(max ? uint64_t(v) * 255 / max : 0);
}

QRgb Pixel(const TDibInfo& d, const uint8_t* row, int32_t x) {
  switch (d.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
      int bits = d.bitCount, perByte = 8 / bits;
      uint8_t byte = row[x / perByte];
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      // An index past a shortened table gives black.
      int index = (byte >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
      return size_t(index) < d.colours.size() ? d.colours[index] : qRgb(0, 0, 0);
    }
    case 16: {
      uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
      return qRgb(Channel(v, d.masks[0]), Channel(v, d.masks[1]), Channel(v, d.masks[2]));
    }
    case 24:
      return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: {
      uint32_t v = row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | uint32_t(row[4 * x + 3]) << 24;
      return qRgb(Channel(v, d.masks[0]), Channel(v, d.masks[1]), Channel(v, d.masks[2]));
    }
  }
}

}  // namespace

QRectF DibSource(const QImage& image, bool bottomUp, double x, double y, double width, double height) {
  // In an image 100 rows high, y = 10 with height 20 from the bottom becomes 100 - 10 - 20 = 70
  // from the top.
  if (bottomUp) y = image.height() - y - height;
  return QRectF(x, y, width, height);
}

QImage DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize,
                 bool paletteIndices, bool* bottomUp) {
  if (bottomUp) *bottomUp = false;
  if (!info || paletteIndices) return QImage();
  TMetaReader r(info, infoSize);
  TDibInfo d;
  // The subtraction for packed bits below would wrap if the info block were longer than the data.
  if (!ReadInfo(r, d) || d.infoBytes > infoSize) return QImage();
  if (!bits) {  // packed: the bits follow the info block
    bits = info + d.infoBytes;
    bitsSize = infoSize - d.infoBytes;
  }
  if (d.compression == kJpeg || d.compression == kPng) {
    QImage img;
    img.loadFromData(bits, int(std::min<size_t>(bitsSize, INT32_MAX)));
    return img.convertToFormat(QImage::Format_RGB32);
  }
  if (d.compression != kRgb && d.compression != kBitfields) return QImage();
  switch (d.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return QImage();
  }
  // Negating in 64 bits keeps the lowest int32_t height from overflowing.
  int64_t w = d.width, h = d.height < 0 ? -int64_t(d.height) : d.height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) return QImage();
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which round up to 96 bits or
  // 12 bytes.
  uint64_t stride = ((uint64_t(w) * d.bitCount + 31) / 32) * 4;
  if (stride * uint64_t(h) > bitsSize) return QImage();
  if (bottomUp) *bottomUp = d.height > 0;
  QImage img(int(w), int(h), QImage::Format_RGB32);
  if (img.isNull()) return img;
  for (int64_t y = 0; y < h; y++) {
    const uint8_t* row = bits + stride * uint64_t(d.height < 0 ? y : h - 1 - y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
    for (int64_t x = 0; x < w; x++) out[x] = Pixel(d, row, int32_t(x));
  }
  return img;
}
