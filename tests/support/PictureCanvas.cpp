/*
 * Fills a bitmap with one colour, attaches a drawing context to it and reads pixels back by row
 * and column.
 */
#include "PictureCanvas.h"

PictureCanvas::PictureCanvas(int w, int h, uint32_t fill)
    : width(w),
      height(h),
      bitmap(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), fill).data()),
      dc(bitmap) {}

uint32_t PictureCanvas::At(int x, int y) const {
  return bitmap.GetPixels()[size_t(y) * size_t(width) + size_t(x)];
}

// Right and bottom are exclusive, so the box 0, 0, 2, 2 covers four pixels. The box must lie
// within the bitmap, as nothing clips it.
size_t PictureCanvas::Count(uint32_t colour, const TRect& box) const {
  std::vector<uint32_t> px = bitmap.GetPixels();
  size_t n = 0;
  for (int y = box.top; y < box.bottom; y++)
    for (int x = box.left; x < box.right; x++) n += px[size_t(y) * size_t(width) + size_t(x)] == colour;
  return n;
}
