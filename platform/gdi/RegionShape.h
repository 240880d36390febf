#pragma once
// Layer internals (platform/ only): the shape a region keeps, its hit test in its own units and
// its pixels under a mapping. Coordinates are int64, so offsets and the int32 extremes never
// overflow; pixels are only ever worked out inside a bounded rectangle.
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"

namespace gdi {

struct P64 {
  int64_t x = 0, y = 0;
};

struct Shape;
using ShapePtr = std::shared_ptr<const Shape>;

struct Shape {
  enum Kind { Empty, Rect, Ellipse, RoundRect, Polygon, Combine };
  Kind kind = Empty;
  int64_t left = 0, top = 0, right = 0, bottom = 0;  // box, normalized (rect, ellipse, round rect)
  int64_t cornerW = 0, cornerH = 0;                  // round rect
  std::vector<std::vector<P64>> polygons;            // polygon: closed figures
  bool winding = false;
  int op = 0;  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF
  ShapePtr a, b;
};

ShapePtr MakeEmpty();
ShapePtr MakeRect(int64_t l, int64_t t, int64_t r, int64_t b);
ShapePtr MakeEllipse(int64_t l, int64_t t, int64_t r, int64_t b);
ShapePtr MakeRoundRect(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cw, int64_t ch);
// Figures of fewer than 3 points or without area are dropped; no figure left gives Empty.
ShapePtr MakePolygon(std::vector<std::vector<P64>> figures, bool winding);
ShapePtr MakeCombine(int op, ShapePtr a, ShapePtr b);
ShapePtr Offset(const ShapePtr& s, int64_t dx, int64_t dy);

// Whether pixel (x, y) of the shape's own units belongs to it (its centre is inside).
bool Contains(const Shape& s, int64_t x, int64_t y);
// The smallest box of the shape's pixels (0, 0, 0, 0 when empty), clamped to int32.
TRect Box(const Shape& s);
bool IsEmpty(const Shape& s);

// Maps one point of the shape's units to device pixels (the context's rule).
using MapFn = std::function<P64(P64)>;
// The device pixels of the shape under the mapping, only inside bounds.
QRegion Pixels(const Shape& s, const MapFn& map, const QRect& bounds);

// Pixel sets of the basic shapes in device units, only inside bounds.
QRegion RectPixels(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& bounds);
QRegion EllipsePixels(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& bounds);
QRegion RoundRectPixels(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cw, int64_t ch,
                        const QRect& bounds);
QRegion PolygonPixels(const std::vector<std::vector<P64>>& figures, bool winding, const QRect& bounds);

}  // namespace gdi
