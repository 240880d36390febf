#pragma once
// A baseline for drawing benchmarks: primitives drawn straight with QPainter into an image of its
// own, with nothing of the layer in between, so a benchmark can give the layer's cost as a ratio.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

class TPainterBaseline {
 public:
  TPainterBaseline(int width, int height);
  ~TPainterBaseline();
  void Begin();  // fills the image white
  void End();
  void Rectangle(const TRect& box, COLORREF fill, COLORREF line);
  void Ellipse(const TRect& box, COLORREF fill, COLORREF line);
  void Polygon(const TPoint* points, int count, COLORREF fill, COLORREF line);
  void Polyline(const TPoint* points, int count, COLORREF line);
  void Text(int x, int y, const std::string& text, int pixelHeight, COLORREF colour);
  uint32_t Pixel(int x, int y) const;  // 0xRRGGBB

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
