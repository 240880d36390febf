#pragma once
// A bare QPainter on a bitmap, drawing the same primitives straight, with none of GDI's rules
// (no conversion rule, no raster operations, one painter for its whole life). What the contexts
// are measured against in the benchmarks; nothing in the program draws with it.
#include <memory>

#include "platform/gdi/GdiObjects.h"

class TDirectPainter {
 public:
  explicit TDirectPainter(TBitmap& bitmap);
  ~TDirectPainter();
  TDirectPainter(const TDirectPainter&) = delete;
  TDirectPainter& operator=(const TDirectPainter&) = delete;
  bool IsValid() const;
  void SetScale(double sx, double sy);  // logical to device, as a page mapping would
  void FillRect(const TRect& rect, COLORREF color);
  void Rectangle(const TRect& rect, COLORREF pen, COLORREF brush);
  void Ellipse(const TRect& rect, COLORREF pen, COLORREF brush);
  void RoundRect(const TRect& rect, const TSize& corner, COLORREF pen, COLORREF brush);
  void Polygon(const TPoint* points, int count, COLORREF pen, COLORREF brush);
  void Text(int x, int y, const char* text, const LOGFONT& font, COLORREF color);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
