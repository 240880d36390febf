/*
 * Answers the region calls by handle. A call fetches the shape behind its handle from the object
 * table, asks the shape functions for a new one and registers that or puts it in place of the old.
 * Shapes are shared and not changed once made, so two handles may hold the same one. TRegion owns
 * or borrows a handle and passes its operators on to the same calls.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

#include "platform/gdi/GdiTable.h"

namespace {

HRGN RegisterShape(gdi::ShapePtr shape) {
  gdi::Object o;
  o.type = OBJ_REGION;
  o.region = std::move(shape);
  return gdi::Register(o);
}

// Null for an unknown handle and for a handle of another object type, so callers need only one
// test for both.
gdi::ShapePtr ShapeOf(HRGN region) {
  auto o = gdi::Lookup(region);
  return (o && o->type == OBJ_REGION) ? o->region : nullptr;
}

bool SetShape(HRGN region, gdi::ShapePtr shape) {
  gdi::Object o;
  o.type = OBJ_REGION;
  o.region = std::move(shape);
  return gdi::Replace(region, o);
}

// Emptiness is judged by the pixel box, the rest by the kind of shape: two overlapping rectangles
// joined by RGN_AND give COMPLEXREGION, though their pixels form a rectangle.
int TypeOf(const gdi::Shape& s) {
  if (gdi::IsEmpty(s)) return NULLREGION;
  return s.kind == gdi::Shape::Rect ? SIMPLEREGION : COMPLEXREGION;
}

// Cuts the flat point array into figures: counts 3 and 4 take points 0 to 2 and then 3 to 6. The
// array must hold the sum of the counts. One negative count drops all the figures.
std::vector<std::vector<gdi::P64>> Figures(const POINT* points, const int* counts, int polygons) {
  std::vector<std::vector<gdi::P64>> figures;
  if (!points || !counts || polygons <= 0) return figures;
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return {};
    std::vector<gdi::P64> f;
    f.reserve(size_t(counts[i]));
    for (int k = 0; k < counts[i]; ++k, ++at) f.push_back({points[at].x, points[at].y});
    figures.push_back(std::move(f));
  }
  return figures;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return RegisterShape(gdi::MakeRect(left, top, right, bottom));
}
HRGN CreateRectRgnIndirect(const RECT& r) {
  return CreateRectRgn(r.left, r.top, r.right, r.bottom);
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return RegisterShape(gdi::MakeEllipse(left, top, right, bottom));
}
HRGN CreateEllipticRgnIndirect(const RECT& r) {
  return CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return RegisterShape(gdi::MakeRoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Null points become a count of 0, which ends as an empty region, not as a failed call.
  if (count < 0 || !points) count = 0;
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode) {
  return RegisterShape(gdi::MakePolygon(Figures(points, counts, polygons), fillMode == WINDING));
}

// The destination must already be a region, and it may also be a source, as the operators below
// do: both source shapes are held before the destination is replaced. RGN_COPY ignores b and
// shares the shape of a.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  gdi::ShapePtr sa = ShapeOf(a), sb = ShapeOf(b);
  if (!ShapeOf(dest) || !sa || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  if (mode != RGN_COPY && !sb) return RGN_ERROR;
  gdi::ShapePtr result = mode == RGN_COPY ? sa : gdi::MakeCombine(mode, sa, sb);
  if (!SetShape(dest, result)) return RGN_ERROR;
  return TypeOf(*result);
}

bool PtInRegion(HRGN region, int x, int y) {
  gdi::ShapePtr s = ShapeOf(region);
  return s && gdi::Contains(*s, x, y);
}

bool RectInRegion(HRGN region, const RECT& rect) {
  gdi::ShapePtr s = ShapeOf(region);
  if (!s) return false;
  TRect r = TRect(rect).Normalized();
  // A rectangle without width or height touches nothing, since MakeRect makes it an empty shape.
  return gdi::Box(*gdi::MakeCombine(RGN_AND, s, gdi::MakeRect(r.left, r.top, r.right, r.bottom))).IsEmpty() ==
         false;
}

int GetRgnBox(HRGN region, RECT* box) {
  gdi::ShapePtr s = ShapeOf(region);
  if (!s) return RGN_ERROR;
  TRect b = gdi::Box(*s);
  if (box) *box = b;
  return b.IsEmpty() ? NULLREGION : TypeOf(*s);
}

// The shape may be shared with copies of this region, so a moved copy replaces it and the others
// stay where they are.
int OffsetRgn(HRGN region, int dx, int dy) {
  gdi::ShapePtr s = ShapeOf(region);
  if (!s) return RGN_ERROR;
  gdi::ShapePtr moved = gdi::Offset(s, dx, dy);
  SetShape(region, moved);
  return TypeOf(*moved);
}

// Compares pixels, not the way the shapes were built: a union of two halves equals the whole
// rectangle. Two empty regions are equal.
bool EqualRgn(HRGN a, HRGN b) {
  gdi::ShapePtr sa = ShapeOf(a), sb = ShapeOf(b);
  if (!sa || !sb) return false;
  // Both boxes are needed; within one box alone, pixels that only the other region has would be
  // missed.
  TRect box = gdi::Box(*sa) | gdi::Box(*sb);
  if (box.IsEmpty()) return true;
  QRect r(box.left, box.top, box.Width(), box.Height());
  auto id = [](gdi::P64 p) { return p; };
  return gdi::Pixels(*sa, id, r) == gdi::Pixels(*sb, id, r);
}

bool SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  return SetShape(region, gdi::MakeRect(left, top, right, bottom));
}

// TRegion

TRegion::TRegion() : TGdiObject(CreateRectRgn(0, 0, 0, 0), true) {}
TRegion::TRegion(const TRect& r) : TGdiObject(CreateRectRgn(r.left, r.top, r.right, r.bottom), true) {}
TRegion::TRegion(const TRect& r, TEllipse)
    : TGdiObject(CreateEllipticRgn(r.left, r.top, r.right, r.bottom), true) {}
TRegion::TRegion(const TRect& r, const TSize& corner)
    : TGdiObject(CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy), true) {}
TRegion::TRegion(const TPoint* points, int count, int fillMode)
    : TGdiObject(CreatePolygonRgn(points, count, fillMode), true) {}
// The smaller of the two is taken in 64 bits: count 10 with 4 points reads 4, and a negative count
// stays negative and gives an empty region.
TRegion::TRegion(const std::vector<TPoint>& points, int count, int fillMode)
    : TGdiObject(CreatePolygonRgn(points.data(), std::min<int64_t>(count, int64_t(points.size())), fillMode),
                 true) {}
TRegion::TRegion(const TPoint* points, const int* counts, int polygons, int fillMode)
    : TGdiObject(CreatePolyPolygonRgn(points, counts, polygons, fillMode), true) {}
// The default constructor runs first because RGN_COPY needs an existing destination. If the source
// handle is no region, the copy stays empty.
TRegion::TRegion(const TRegion& source) : TRegion() {
  CombineRgn(handle_, source.handle_, nullptr, RGN_COPY);
}
TRegion::TRegion(HRGN handle, bool autoDelete) : TGdiObject(handle, autoDelete) {}

// Keeps its own handle and changes only the shape behind it.
TRegion& TRegion::operator=(const TRegion& source) {
  if (this != &source) CombineRgn(handle_, source.handle_, nullptr, RGN_COPY);
  return *this;
}

bool TRegion::Contains(const TPoint& p) const {
  return PtInRegion(handle_, p.x, p.y);
}
bool TRegion::Touches(const TRect& r) const {
  return RectInRegion(handle_, r);
}
int TRegion::GetRgnBox(TRect& box) const {
  return ::GetRgnBox(handle_, &box);
}
TRect TRegion::GetRgnBox() const {
  TRect r;
  ::GetRgnBox(handle_, &r);
  return r;
}
bool TRegion::IsEmpty() const {
  return GetRgnBox().IsEmpty();
}
void TRegion::SetRectRgn(const TRect& r) {
  ::SetRectRgn(handle_, r.left, r.top, r.right, r.bottom);
}
bool TRegion::operator==(const TRegion& other) const {
  return EqualRgn(handle_, other.handle_);
}

TRegion& TRegion::operator+=(const TSize& d) {
  OffsetRgn(handle_, d.cx, d.cy);
  return *this;
}
TRegion& TRegion::operator-=(const TSize& d) {
  OffsetRgn(handle_, -d.cx, -d.cy);
  return *this;
}
TRegion& TRegion::operator|=(const TRegion& o) {
  CombineRgn(handle_, handle_, o.handle_, RGN_OR);
  return *this;
}
// The temporary region may go at the end of the statement: the combined shape holds its own
// reference to the rectangle's shape.
TRegion& TRegion::operator|=(const TRect& r) {
  return *this |= TRegion(r);
}
TRegion& TRegion::operator&=(const TRegion& o) {
  CombineRgn(handle_, handle_, o.handle_, RGN_AND);
  return *this;
}
TRegion& TRegion::operator&=(const TRect& r) {
  return *this &= TRegion(r);
}
TRegion& TRegion::operator-=(const TRegion& o) {
  CombineRgn(handle_, handle_, o.handle_, RGN_DIFF);
  return *this;
}
TRegion& TRegion::operator-=(const TRect& r) {
  return *this -= TRegion(r);
}
TRegion& TRegion::operator^=(const TRegion& o) {
  CombineRgn(handle_, handle_, o.handle_, RGN_XOR);
  return *this;
}
TRegion& TRegion::operator^=(const TRect& r) {
  return *this ^= TRegion(r);
}
