#pragma once
// An off-screen context over a bitmap of a given size and colour, for tests that play pictures or
// draw and then read the pixels (0xRRGGBB).
#include <cstdint>
#include <vector>

#include "platform/gdi/MemoryDC.h"

struct PictureCanvas {
  int width, height;
  TBitmap bitmap;
  TMemoryDC dc;
  PictureCanvas(int w, int h, uint32_t fill = 0xFFFFFF);
  std::vector<uint32_t> Pixels() const { return bitmap.GetPixels(); }
  uint32_t At(int x, int y) const;
  size_t Count(uint32_t colour, const TRect& box) const;  // pixels of that colour in box
};
