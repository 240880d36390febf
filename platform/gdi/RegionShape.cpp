/*
 * Builds the shapes behind regions and works out which pixels they cover. The Make functions put
 * coordinates in order and choose the kind, with Empty for anything without area; a combination
 * only links two shapes, so shapes form a tree. Contains, Box and Pixels walk that tree on each
 * query, and the pixel functions go row by row inside the bounds they are given. A finished shape
 * is shared and must not change, which is why Offset copies.
 */
#include "platform/gdi/RegionShape.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/Raster.h"

namespace gdi {
namespace {

using i128 = __int128;

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Row spans [x0, x1] added in row order keep the region banded, so setRects takes them as they are.
struct SpanSink {
  std::vector<QRect> rects;
  // Both ends are inclusive, so 3 to 5 is a width of 3. Only the columns are clipped here: the
  // caller must pass rows inside the bounds, from top to bottom.
  void Add(int64_t y, int64_t x0, int64_t x1, const QRect& bounds) {
    x0 = std::max<int64_t>(x0, bounds.left());
    x1 = std::min<int64_t>(x1, bounds.right());
    if (x0 <= x1) rects.emplace_back(int(x0), int(y), int(x1 - x0 + 1), 1);
  }
  QRegion Take() {
    QRegion r;
    if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
    return r;
  }
};

// The first point that differs from point 0 sets a direction, and each later point is tested
// against it by cross product. (0,0), (2,2), (4,4) gives 2*4 - 2*4 = 0 and is a line; (0,0),
// (2,0), (0,2) gives 4 and has area. Points that are all the same count as a line.
bool AllCollinear(const std::vector<P64>& pts) {
  for (size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].x == pts[0].x && pts[i].y == pts[0].y) continue;
    for (size_t j = i + 1; j < pts.size(); ++j) {
      // Differences of int32 extremes reach 2^32, so their product would not fit in 64 bits.
      i128 cross = i128(pts[i].x - pts[0].x) * (pts[j].y - pts[0].y) -
                   i128(pts[i].y - pts[0].y) * (pts[j].x - pts[0].x);
      if (cross != 0) return false;
    }
    return true;
  }
  return true;
}

// Winding number (or crossing count) of the doubled point (X, Y) = (2x + 1, 2y + 1).
int WindingAt(const std::vector<std::vector<P64>>& figures, int64_t x, int64_t y, bool winding) {
  // Doubling keeps pixel centres whole: pixel 3 has its centre at 3.5, here 7. Centres are odd and
  // corners even, so no corner lies exactly on the row being tested.
  i128 X = i128(x) * 2 + 1, Y = i128(y) * 2 + 1;
  int wind = 0, crossings = 0;
  for (const auto& f : figures) {
    for (size_t i = 0; i < f.size(); ++i) {
      const P64& p = f[i];
      const P64& q = f[(i + 1) % f.size()];
      i128 py = i128(p.y) * 2, qy = i128(q.y) * 2;
      // Skips edges with both ends on the same side of the row, horizontal ones included, so qy -
      // py is not zero below.
      if ((py <= Y) == (qy <= Y)) continue;
      // the edge crosses the row: is the crossing right of X?
      i128 px = i128(p.x) * 2, qx = i128(q.x) * 2;
      // Avoids a division by multiplying with qy - py, whose sign then decides the comparison.
      // Edge (4,0) to (4,4) and pixel (1,1): 0 - (3 - 8) * 8 = 40, so the crossing is on the
      // right. A centre exactly on the edge gives 0 and does not count.
      i128 side = (qx - px) * (Y - py) - (X - px) * (qy - py);  // >0: crossing right when qy > py
      bool right = (qy > py) ? side > 0 : side < 0;
      if (!right) continue;
      ++crossings;
      wind += (qy > py) ? 1 : -1;
    }
  }
  return winding ? wind : (crossings & 1);
}

// Needs at least one point, or the limits stay at their extreme start values; MakePolygon returns
// earlier when no figure is left.
void PolygonBounds(const std::vector<std::vector<P64>>& figures, int64_t& l, int64_t& t, int64_t& r,
                   int64_t& b) {
  l = t = INT64_MAX;
  r = b = INT64_MIN;
  for (const auto& f : figures)
    for (const P64& p : f) {
      l = std::min(l, p.x), r = std::max(r, p.x);
      t = std::min(t, p.y), b = std::max(b, p.y);
    }
}

// The input leaves out r and b, while QRect corners are inclusive, hence the - 1: l = 2 and r = 5
// cover columns 2 to 4. Without a common pixel the result is a null QRect.
QRect ClampRect(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& bounds) {
  int64_t x0 = std::max<int64_t>(l, bounds.left()), y0 = std::max<int64_t>(t, bounds.top());
  int64_t x1 = std::min<int64_t>(r - 1, bounds.right()), y1 = std::min<int64_t>(b - 1, bounds.bottom());
  if (x0 > x1 || y0 > y1) return QRect();
  return QRect(QPoint(int(x0), int(y0)), QPoint(int(x1), int(y1)));
}

}  // namespace

ShapePtr MakeEmpty() {
  return std::make_shared<Shape>();
}

// Takes the corners in any order: 10, 0, 4, 5 becomes left 4, right 10. A side of length 0 makes
// the shape Empty.
ShapePtr MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  auto s = std::make_shared<Shape>();
  s->left = std::min(l, r), s->right = std::max(l, r);
  s->top = std::min(t, b), s->bottom = std::max(t, b);
  s->kind = (s->left == s->right || s->top == s->bottom) ? Shape::Empty : Shape::Rect;
  return s;
}

ShapePtr MakeEllipse(int64_t l, int64_t t, int64_t r, int64_t b) {
  // MakeRect created this object non-const and nobody else holds it yet, so it may still be
  // changed here.
  auto s = std::const_pointer_cast<Shape>(MakeRect(l, t, r, b));
  if (s->kind == Shape::Rect) s->kind = Shape::Ellipse;
  return s;
}

// The corner sizes are the full width and height of the corner ellipse, cut to the rectangle:
// corner 30 x 40 in a rectangle of 100 x 20 becomes 30 x 20. A corner size of 0 leaves a plain
// rectangle.
ShapePtr MakeRoundRect(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cw, int64_t ch) {
  auto s = std::const_pointer_cast<Shape>(MakeRect(l, t, r, b));
  if (s->kind != Shape::Rect) return s;
  s->cornerW = std::min<int64_t>(std::abs(cw), s->right - s->left);
  s->cornerH = std::min<int64_t>(std::abs(ch), s->bottom - s->top);
  if (s->cornerW > 0 && s->cornerH > 0) s->kind = Shape::RoundRect;
  return s;
}

ShapePtr MakePolygon(std::vector<std::vector<P64>> figures, bool winding) {
  auto s = std::make_shared<Shape>();
  for (auto& f : figures)
    if (f.size() >= 3 && !AllCollinear(f)) s->polygons.push_back(std::move(f));
  if (s->polygons.empty()) return s;
  s->kind = Shape::Polygon;
  s->winding = winding;
  PolygonBounds(s->polygons, s->left, s->top, s->right, s->bottom);
  return s;
}

// No pixels are worked out here. Each combination adds a level to the tree, so a region combined
// many times makes later queries recurse deeper.
ShapePtr MakeCombine(int op, ShapePtr a, ShapePtr b) {
  auto s = std::make_shared<Shape>();
  s->kind = Shape::Combine;
  s->op = op;
  s->a = std::move(a);
  s->b = std::move(b);
  return s;
}

// Copies the whole tree, because the children may belong to other regions too. Clamping does not
// change the order of left and right or of top and bottom.
ShapePtr Offset(const ShapePtr& src, int64_t dx, int64_t dy) {
  auto s = std::make_shared<Shape>(*src);
  static constexpr int64_t kFar = int64_t(1) << 40;  // a region moved ever further stays computable
  auto move = [](int64_t& v, int64_t d) { v = std::clamp<int64_t>(v + d, -kFar, kFar); };
  move(s->left, dx), move(s->right, dx), move(s->top, dy), move(s->bottom, dy);
  for (auto& f : s->polygons)
    for (P64& p : f) move(p.x, dx), move(p.y, dy);
  if (s->a) s->a = Offset(s->a, dx, dy);
  if (s->b) s->b = Offset(s->b, dx, dy);
  return s;
}

bool Contains(const Shape& s, int64_t x, int64_t y) {
  switch (s.kind) {
    case Shape::Empty:
      return false;
    case Shape::Rect:
      return x >= s.left && x < s.right && y >= s.top && y < s.bottom;
    case Shape::Ellipse:
    case Shape::RoundRect: {
      if (!(x >= s.left && x < s.right && y >= s.top && y < s.bottom)) return false;
      // The shape is shifted so that the tested pixel becomes (0, 0): an ellipse from 10 to 20
      // tested at x = 12 runs from -2 to 8. Using the painting functions makes hits and painted
      // pixels agree.
      QRect one(0, 0, 1, 1);
      // the row's span, worked out in the shape's own units shifted to the pixel
      QRegion row =
          s.kind == Shape::Ellipse
              ? EllipsePixels(s.left - x, s.top - y, s.right - x, s.bottom - y, one)
              : RoundRectPixels(s.left - x, s.top - y, s.right - x, s.bottom - y, s.cornerW, s.cornerH, one);
      return !row.isEmpty();
    }
    case Shape::Polygon:
      // The box test spares the walk over all the edges for points well outside.
      if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return false;
      return WindingAt(s.polygons, x, y, s.winding) != 0;
    case Shape::Combine: {
      bool a = s.a && Contains(*s.a, x, y), b = s.b && Contains(*s.b, x, y);
      switch (s.op) {
        case 1:
          return a && b;
        case 2:
          return a || b;
        case 3:
          return a != b;
        case 4:
          return a && !b;
        default:
          return a;
      }
    }
  }
  return false;
}

TRect Box(const Shape& s) {
  if (s.kind == Shape::Empty) return TRect();
  if (s.kind == Shape::Rect || s.kind == Shape::Ellipse || s.kind == Shape::RoundRect)
    return TRect(Clamp32(s.left), Clamp32(s.top), Clamp32(s.right), Clamp32(s.bottom));
  // Polygons and combinations: the box of their pixels, when that is small enough to work out.
  TRect outer;
  if (s.kind == Shape::Polygon) {
    outer = TRect(Clamp32(s.left), Clamp32(s.top), Clamp32(s.right), Clamp32(s.bottom));
  } else {
    TRect a = s.a ? Box(*s.a) : TRect(), b = s.b ? Box(*s.b) : TRect();
    // An intersection lies within both boxes, a difference or copy within that of a; the others
    // may fill the union.
    outer = (s.op == 1) ? (a & b) : (s.op == 4 || s.op == 5) ? a : (a | b);
  }
  if (outer.IsEmpty()) return TRect();
  // Above 32768 in either direction the outer box is returned as it is and may be larger than the
  // pixels. The subtraction is in 64 bits because a box can be wider than int32 holds.
  if (int64_t(outer.bottom) - outer.top > 32768 || int64_t(outer.right) - outer.left > 32768) return outer;
  QRegion px = Pixels(
      s, [](P64 p) { return p; }, QRect(outer.left, outer.top, outer.Width(), outer.Height()));
  if (px.isEmpty()) return TRect();
  QRect r = px.boundingRect();
  // QRect gives the last column and row, TRect the ones after them: pixels 3 to 7 give right = 8.
  return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

bool IsEmpty(const Shape& s) {
  return Box(s).IsEmpty();
}

// The corners are sorted because a mapping may flip an axis.
QRegion RectPixels(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& bounds) {
  QRect c = ClampRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), bounds);
  return c.isNull() ? QRegion() : QRegion(c);
}

QRegion EllipsePixels(int64_t l, int64_t t, int64_t r, int64_t b, const QRect& bounds) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Also returns early for zero width or height, so the division by the half axis below is not by
  // zero.
  QRect rows = ClampRect(l, t, r, b, bounds);
  if (rows.isNull()) return QRegion();
  // doubled units: centre (l + r, t + b), half axes (r - l, b - t), pixel centre (2x + 1, 2y + 1)
  long double cx = (long double)(l + r), cy = (long double)(t + b);
  long double ax = (long double)(r - l), by = (long double)(b - t);
  SpanSink sink;
  for (int y = rows.top(); y <= rows.bottom(); ++y) {
    // dy is the row's distance from the centre as a part of the half axis, and hw half the row's
    // width there. For the box 0, 0, 4, 4 and y = 0: dy = -0.75, hw is about 2.65, and the row
    // runs from ceil(0.18) = 1 to floor(2.82) = 2.
    long double dy = (2.0L * y + 1 - cy) / by;
    long double k = 1 - dy * dy;
    if (k < 0) continue;
    long double hw = ax * std::sqrt(k);
    int64_t x0 = (int64_t)std::ceil((cx - hw - 1) / 2), x1 = (int64_t)std::floor((cx + hw - 1) / 2);
    sink.Add(y, std::max(x0, l), std::min(x1, r - 1), bounds);
  }
  return sink.Take();
}

QRegion RoundRectPixels(int64_t l, int64_t t, int64_t r, int64_t b, int64_t cw, int64_t ch,
                        const QRect& bounds) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Limited again, since mapped sizes differ from those the shape was built with and are negative
  // on a flipped axis.
  cw = std::min<int64_t>(std::abs(cw), r - l);
  ch = std::min<int64_t>(std::abs(ch), b - t);
  if (cw <= 0 || ch <= 0) return RectPixels(l, t, r, b, bounds);
  QRect rows = ClampRect(l, t, r, b, bounds);
  if (rows.isNull()) return QRegion();
  // Doubled centre heights of the upper and lower corner ellipses. Rows between them keep dy = 0,
  // so hw = cw and the row runs from l to r - 1. With 8 x 8 corners at 0, 0 the first row has dy =
  // 7/8 and starts at x = 2.
  long double topC = (long double)(2 * t + ch), botC = (long double)(2 * b - ch);
  SpanSink sink;
  for (int y = rows.top(); y <= rows.bottom(); ++y) {
    long double Y = 2.0L * y + 1, dy = 0;
    if (Y < topC) dy = (topC - Y) / ch;
    if (Y > botC) dy = (Y - botC) / ch;
    long double k = 1 - dy * dy;
    if (k < 0) continue;
    long double hw = (long double)cw * std::sqrt(k);
    int64_t x0 = (int64_t)std::ceil(((long double)(2 * l + cw) - hw - 1) / 2);
    int64_t x1 = (int64_t)std::floor(((long double)(2 * r - cw) + hw - 1) / 2);
    sink.Add(y, std::max(x0, l), std::min(x1, r - 1), bounds);
  }
  return sink.Take();
}

QRegion PolygonPixels(const std::vector<std::vector<P64>>& figures, bool winding, const QRect& bounds) {
  return ScaledPolygonPixels(figures, winding, 1, bounds);
}

// Rectangles and ellipses are mapped by two opposite corners only, which suits mappings that
// scale, shift or flip but do not rotate.
QRegion Pixels(const Shape& s, const MapFn& map, const QRect& bounds) {
  switch (s.kind) {
    case Shape::Empty:
      return QRegion();
    case Shape::Rect: {
      P64 a = map({s.left, s.top}), c = map({s.right, s.bottom});
      return RectPixels(a.x, a.y, c.x, c.y, bounds);
    }
    case Shape::Ellipse: {
      P64 a = map({s.left, s.top}), c = map({s.right, s.bottom});
      return EllipsePixels(a.x, a.y, c.x, c.y, bounds);
    }
    case Shape::RoundRect: {
      P64 a = map({s.left, s.top}), c = map({s.right, s.bottom});
      // The corner is mapped as a point and the mapped origin taken off, so that a shift cancels
      // out: with x -> 2x + 10, left 5 and cornerW 4 give 28 - 20 = 8.
      P64 k = map({s.left + s.cornerW, s.top + s.cornerH});
      return RoundRectPixels(a.x, a.y, c.x, c.y, k.x - a.x, k.y - a.y, bounds);
    }
    case Shape::Polygon: {
      std::vector<std::vector<P64>> figures = s.polygons;
      for (auto& f : figures)
        for (P64& p : f) p = map(p);
      return PolygonPixels(figures, s.winding, bounds);
    }
    case Shape::Combine: {
      // Both sides are turned into device pixels first and combined there, within the same bounds.
      QRegion a = s.a ? Pixels(*s.a, map, bounds) : QRegion();
      QRegion b = s.b ? Pixels(*s.b, map, bounds) : QRegion();
      switch (s.op) {
        case 1:
          return a & b;
        case 2:
          return a | b;
        case 3:
          return a ^ b;
        case 4:
          return a - b;
        default:
          return a;
      }
    }
  }
  return QRegion();
}

}  // namespace gdi
