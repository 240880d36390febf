#pragma once
// Regions: rectangles, ellipses, round rectangles and polygons (winding or alternate fill), and
// their combinations. A region keeps its shape, not pixels: hit tests are worked out on the shape
// in its own units, and a context turns the shape into device pixels through its mapping when it
// fills, frames or inverts the region (so a region covers exactly the pixels of the matching
// shape call). A pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside;
// so a rectangle holds left <= x < right and top <= y < bottom.
// A polygon of fewer than 3 points, or of collinear points, is empty: no hit, box 0, 0, 0, 0,
// nothing painted. Coordinates are computed wider than 32 bits, so the int32 extremes never
// overflow.
#include <memory>
#include <vector>

#include "platform/gdi/GdiObjects.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT& rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT& rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// A negative count makes an empty region; the points are read only up to count.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode);
// dest = a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY copies a); the region type or RGN_ERROR.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
bool PtInRegion(HRGN region, int x, int y);
bool RectInRegion(HRGN region, const RECT& rect);
int GetRgnBox(HRGN region, RECT* box);  // NULLREGION with 0, 0, 0, 0 when empty
int OffsetRgn(HRGN region, int dx, int dy);
bool EqualRgn(HRGN a, HRGN b);
bool SetRectRgn(HRGN region, int left, int top, int right, int bottom);

class TRegion : public TGdiObject {
 public:
  enum TEllipse { Ellipse };

  TRegion();  // empty
  explicit TRegion(const TRect& rect);
  TRegion(const TRect& rect, TEllipse);
  TRegion(const TRect& rect, const TSize& corner);  // round rectangle, corner ellipse size
  TRegion(const TPoint* points, int count, int fillMode);
  // Reads at most points.size() points, whatever the count says (a page file may say more).
  TRegion(const std::vector<TPoint>& points, int count, int fillMode);
  TRegion(const TPoint* points, const int* counts, int polygons, int fillMode);
  TRegion(const TRegion& source);  // a copy with its own handle
  TRegion(HRGN handle, bool autoDelete = false);
  TRegion& operator=(const TRegion& source);

  bool Contains(const TPoint& point) const;
  bool Touches(const TRect& rect) const;
  int GetRgnBox(TRect& box) const;  // the region type
  TRect GetRgnBox() const;
  bool IsEmpty() const;
  void SetRectRgn(const TRect& rect);
  bool operator==(const TRegion& other) const;
  bool operator!=(const TRegion& other) const { return !(*this == other); }

  TRegion& operator+=(const TSize& delta);  // offset
  TRegion& operator-=(const TSize& delta);
  TRegion& operator|=(const TRegion& other);  // union
  TRegion& operator|=(const TRect& rect);
  TRegion& operator&=(const TRegion& other);  // intersection
  TRegion& operator&=(const TRect& rect);
  TRegion& operator-=(const TRegion& other);  // difference
  TRegion& operator-=(const TRect& rect);
  TRegion& operator^=(const TRegion& other);  // exclusive or
  TRegion& operator^=(const TRect& rect);
};
