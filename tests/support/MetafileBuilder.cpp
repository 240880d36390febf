/*
 * Builds small WMF and EMF pictures in memory, record by record, as test input. Records gather in
 * a body of 16-bit words (WMF) or 32-bit words (EMF), and Finish puts the header before it and the
 * end record after it, filling in the totals. Finish leaves the builder unchanged, so more records
 * can follow. The RawRecord methods write the stated size as given, which allows records whose
 * size disagrees with their data.
 */
#include "MetafileBuilder.h"

#include <cstring>

namespace {
// Low byte first whatever the host's order: 0x0300 becomes 00 03.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v));
  Put16(out, uint16_t(v >> 16));
}
}  // namespace

WmfBuilder& WmfBuilder::Record(uint16_t function, std::initializer_list<int32_t> words) {
  std::vector<uint16_t> w;
  for (int32_t v : words) w.push_back(uint16_t(v));
  return Record(function, w);
}

// Sizes count 16-bit words, with two for the size itself and one for the function: one parameter
// makes 4.
WmfBuilder& WmfBuilder::Record(uint16_t function, const std::vector<uint16_t>& words) {
  return RawRecord(uint32_t(3 + words.size()), function, words);
}

WmfBuilder& WmfBuilder::RawRecord(uint32_t sizeWords, uint16_t function, const std::vector<uint16_t>& words) {
  body_.push_back(uint16_t(sizeWords));
  body_.push_back(uint16_t(sizeWords >> 16));
  body_.push_back(function);
  body_.insert(body_.end(), words.begin(), words.end());
  if (sizeWords > maxRecord_) maxRecord_ = sizeWords;
  return *this;
}

std::vector<uint8_t> WmfBuilder::Finish() const {
  std::vector<uint8_t> out;
  // Nine header words, the body and the three-word end record: an empty body gives 12 words, or 24
  // bytes.
  uint32_t total = uint32_t(9 + body_.size() + 3);
  Put16(out, 1);
  Put16(out, 9);
  Put16(out, 0x0300);
  Put32(out, total);
  Put16(out, objects_);
  Put32(out, maxRecord_);
  Put16(out, 0);
  for (uint16_t w : body_) Put16(out, w);
  Put32(out, 3);
  Put16(out, 0);
  return out;
}

std::vector<uint8_t> WmfBuilder::FinishPlaceable(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                                 uint16_t inch) const {
  std::vector<uint8_t> out;
  Put32(out, 0x9AC6CDD7);
  Put16(out, 0);
  for (int16_t v : {left, top, right, bottom}) Put16(out, uint16_t(v));
  Put16(out, inch);
  Put32(out, 0);
  uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it, so it has to be worked out once those 20
  // bytes are complete.
  for (size_t i = 0; i < out.size(); i += 2) sum ^= uint16_t(out[i] | out[i + 1] << 8);
  Put16(out, sum);
  std::vector<uint8_t> wmf = Finish();
  out.insert(out.end(), wmf.begin(), wmf.end());
  return out;
}

EmfBuilder::EmfBuilder(int32_t frameRight, int32_t frameBottom, uint16_t handles) {
  // The frame is in 0.01 mm, and the header below declares 1000 pixels over 100 mm, so a pixel is
  // 10 units: a frame of 5000 gives 500 pixels.
  int32_t pxRight = frameRight / 10, pxBottom = frameBottom / 10;
  header_ = {1,
             88,
             0,
             0,
             uint32_t(pxRight),
             uint32_t(pxBottom),
             0,
             0,
             uint32_t(frameRight),
             uint32_t(frameBottom),
             0x464D4520,
             0x10000,
             0,
             0,
             handles,
             0,
             0,
             0,
             1000,
             1000,
             100,
             100};
}

EmfBuilder& EmfBuilder::Record(uint32_t type, const std::vector<uint32_t>& words) {
  // EMF sizes are in bytes: 8 for type and size, then 4 for each word.
  return RawRecord(type, uint32_t(8 + 4 * words.size()), words);
}

EmfBuilder& EmfBuilder::RawRecord(uint32_t type, uint32_t size, const std::vector<uint32_t>& words) {
  body_.push_back(type);
  body_.push_back(size);
  body_.insert(body_.end(), words.begin(), words.end());
  records_++;
  return *this;
}

std::vector<uint8_t> EmfBuilder::Finish() const {
  std::vector<uint32_t> words = header_;
  words.insert(words.end(), body_.begin(), body_.end());
  // The end record: type, size, no palette entries, their offset, and the size once more as its
  // last word.
  for (uint32_t w : {14u, 20u, 0u, 16u, 20u}) words.push_back(w);
  // Filled in last, because the length includes the end record: an empty body gives 27 words, or
  // 108 bytes.
  words[12] = uint32_t(words.size() * 4);  // bytes
  words[13] = records_ + 1;                // records
  std::vector<uint8_t> out;
  for (uint32_t w : words) Put32(out, w);
  return out;
}

uint32_t FloatBits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// Two characters per word, the first in the low half: "ABC" gives 0x00420041 and 0x00000043. Bytes
// are simply widened, so only ASCII comes out right.
std::vector<uint32_t> Utf16Words(const std::string& ascii) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < ascii.size(); i += 2)
    out.push_back(uint8_t(ascii[i]) | (i + 1 < ascii.size() ? uint32_t(uint8_t(ascii[i + 1])) << 16 : 0));
  return out;
}

// One byte per character: "ABC" gives 0x4241 and 0x0043, the odd end padded with zero.
std::vector<uint16_t> AnsiWords(const std::string& text) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < text.size(); i += 2)
    out.push_back(uint8_t(text[i]) | (i + 1 < text.size() ? uint16_t(uint8_t(text[i + 1]) << 8) : 0));
  return out;
}

std::vector<uint8_t> SolidColourWmf(uint32_t colour) {
  WmfBuilder b;
  b.Record(0x020C, {100, 100});                           // SetWindowExt (y, x)
  b.Record(0x02FA, {5, 0, 0, 0, 0}).Record(0x012D, {0});  // a null pen, selected
  // Objects are numbered in order of creation, so the pen is 0 and this brush 1. The colour goes
  // low word first: 0x00C08040 is sent as 0x8040, 0x00C0.
  b.Record(0x02FC, {0, int32_t(colour & 0xFFFF), int32_t(colour >> 16), 0}).Record(0x012D, {1});
  // With a null pen GDI draws a rectangle one pixel smaller at the right and bottom, so 101 is
  // used to cover the 100 x 100 window.
  b.Record(0x041B, {101, 101, 0, 0});  // Rectangle (bottom, right, top, left)
  return b.Finish();
}
