#pragma once
// A white bitmap in a memory context, with readers for its pixels.
#include <vector>

#include "platform/gdi/MemoryDC.h"

struct TestSurface {
  TestSurface(int w, int h) : bitmap(w, h), dc(bitmap), width(w), height(h) {
    dc.FillSolidRect(TRect(0, 0, w, h), RGB(255, 255, 255));
  }
  COLORREF At(int x, int y) const {
    uint32_t p = bitmap.GetPixels()[size_t(y) * width + x];
    return RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  }
  std::vector<uint32_t> All() const { return bitmap.GetPixels(); }
  // The box of every pixel that is not white.
  TRect Ink() const {
    auto px = bitmap.GetPixels();
    TRect box;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((px[size_t(y) * width + x] & 0xFFFFFF) != 0xFFFFFF) box |= TRect(x, y, x + 1, y + 1);
    return box;
  }
  TBitmap bitmap;
  TMemoryDC dc;
  int width, height;
};
