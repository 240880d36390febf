#pragma once
// Writes small metafiles record by record for tests and benchmarks: plain and placeable Windows
// metafiles (parameters given as 16-bit words, in file order) and enhanced metafiles (parameters
// as 32-bit words). Finish() closes the file with its end record and fills in the header.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class WmfBuilder {
 public:
  explicit WmfBuilder(uint16_t objects = 8) : objects_(objects) {}
  WmfBuilder& Record(uint16_t function, std::initializer_list<int32_t> words);
  WmfBuilder& Record(uint16_t function, const std::vector<uint16_t>& words);
  // a record whose size word is given as is (for damaged files)
  WmfBuilder& RawRecord(uint32_t sizeWords, uint16_t function, const std::vector<uint16_t>& words);
  // the whole file; with a box, placeable (units per inch given)
  std::vector<uint8_t> Finish() const;
  std::vector<uint8_t> FinishPlaceable(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                       uint16_t inch) const;

 private:
  uint16_t objects_;
  std::vector<uint16_t> body_;
  uint32_t maxRecord_ = 3;
};

class EmfBuilder {
 public:
  // frame in 0.01 mm; reference device 1000 x 1000 pixels on 100 x 100 mm (0.1 mm per pixel)
  EmfBuilder(int32_t frameRight, int32_t frameBottom, uint16_t handles = 8);
  EmfBuilder& Record(uint32_t type, const std::vector<uint32_t>& words);
  EmfBuilder& RawRecord(uint32_t type, uint32_t size, const std::vector<uint32_t>& words);
  std::vector<uint8_t> Finish() const;

 private:
  std::vector<uint32_t> header_;
  std::vector<uint32_t> body_;
  uint32_t records_ = 1;
};

// word helpers: a float's bits, UTF-16 text packed two characters to a word
uint32_t FloatBits(float f);
std::vector<uint32_t> Utf16Words(const std::string& ascii);
std::vector<uint16_t> AnsiWords(const std::string& text);

// A plain metafile filled with one colour (a COLORREF) over its whole 100 x 100 window, null pen.
std::vector<uint8_t> SolidColourWmf(uint32_t colourRef);
