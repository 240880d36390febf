// TDC: lines and shapes with the selected pen and brush.
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/gdi/DCCore.h"
#include "platform/gdi/DCDrawing.h"

using gdi::P64;

namespace gdi {

// Turns brush data into the ink that Fill and PatBlt read. The brush comes as its own argument so
// that FillDevice can pass one that is not selected, while origin, background mode and background
// colour still come from the context. A style not handled here ends as Ink::None.
Ink BrushInk(const TDCState& s, const BrushData& b, int rop2) {
  Ink ink;
  ink.rop2 = rop2;
  ink.orgX = s.brushOrg.x, ink.orgY = s.brushOrg.y;
  ink.color = ToPixel(b.color);
  ink.gaps = s.bkMode == OPAQUE;
  ink.gapColor = ToPixel(s.bkColor);
  switch (b.style) {
    case BS_SOLID:
      ink.kind = Ink::Solid;
      break;
    case BS_HATCHED:
      ink.kind = Ink::Hatch;
      ink.hatch = b.hatch;
      break;
    case BS_PATTERN:
      ink.kind = Ink::Pattern;
      ink.pattern = b.pattern;
      break;
    default:
      ink.kind = Ink::None;
  }
  return ink;
}

// Takes a COLORREF and converts it with ToPixel, so callers must not convert first. Pens pass the
// context's raster operation as rop2, while rectangle fills and edges pass R2_COPYPEN.
Ink SolidInk(uint32_t colorref, int rop2) {
  Ink ink;
  ink.kind = Ink::Solid;
  ink.color = ToPixel(colorref);
  ink.rop2 = rop2;
  return ink;
}

// The mask drops the type, cap and join bits, so a geometric null pen counts as null too.
bool PenIsNull(const TDCState& s) {
  return (s.penData.style & PS_STYLE_MASK) == PS_NULL;
}

int PenWidth(const TDCCore& c) {
  int w = c.state.penData.width;
  // Widths 0 and 1 are not scaled, so such a pen stays one pixel wide at every zoom. A width of 3
  // with a viewport to window ratio of 2 to 1 gives 6.
  if (w <= 1) return 1;
  return int(std::clamp<int64_t>(c.ScaleX(w), 1, 4096));
}

// Takes the image and clipping for one call. Without an image the clip stays empty and img is
// null, so callers test img before they dereference it.
Canvas::Canvas(TDCCore& core) : c(core), img(core.Image()) {
  if (img) clip = core.Clip();
}

// Wide lines: the outline of the stroke, filled in the pen colour.
void StrokeWide(Canvas& cv, const QPainterPath& path, int width) {
  // Expects the path in continuous device coordinates, where a pixel's centre lies at .5.
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  int style = cv.c.state.penData.style;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  int cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
  // Cap and join bits count only for geometric pens; other wide pens get round caps and joins.
  stroker.setCapStyle(!geometric || cap == PS_ENDCAP_ROUND ? Qt::RoundCap
                      : cap == PS_ENDCAP_SQUARE            ? Qt::SquareCap
                                                           : Qt::FlatCap);
  stroker.setJoinStyle(!geometric || join == PS_JOIN_ROUND ? Qt::RoundJoin
                       : join == PS_JOIN_BEVEL             ? Qt::BevelJoin
                                                           : Qt::MiterJoin);
  QPainterPath outline = stroker.createStroke(path);
  std::vector<std::vector<P64>> figures;
  // The outline is kept in 1/16 pixel so that curves and slanted edges are not rounded to whole
  // pixels too early: 2.5 becomes 40.
  for (const QPolygonF& poly : outline.toFillPolygons()) {
    std::vector<P64> f;
    for (const QPointF& p : poly)
      f.push_back({int64_t(std::llround(p.x() * 16)), int64_t(std::llround(p.y() * 16))});
    figures.push_back(std::move(f));
  }
  // The whole stroke becomes one region before it is filled, so a line that crosses itself still
  // meets the raster operation once per pixel. With XOR, painting the segments one by one would
  // cancel the crossings.
  QRegion px = ScaledPolygonPixels(figures, true, 16, cv.clip.boundingRect()) & cv.clip;
  Fill(*cv.img, px, SolidInk(cv.c.state.penData.color, cv.c.state.rop2));
}

// Integer points name pixels, so half a pixel is added to run the path through their centres: (3,
// 4) becomes (3.5, 4.5). There must be at least one point, since pts[0] is read unchecked.
void StrokeWide(Canvas& cv, const std::vector<P64>& pts, bool closed, int width) {
  QPainterPath path;
  path.moveTo(pts[0].x + 0.5, pts[0].y + 0.5);
  for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x + 0.5, pts[i].y + 0.5);
  if (closed) path.closeSubpath();
  StrokeWide(cv, path, width);
}

// A wide pen centred on the outline (Windows' way), unless it is an inside-frame pen.
bool CentredPen(const TDCCore& c) {
  // An inside-frame pen must stay within the shape, so callers paint it as a border region instead
  // of stroking along the edge.
  return PenWidth(c) > 1 && (c.state.penData.style & PS_STYLE_MASK) != PS_INSIDEFRAME;
}

// Does nothing for a null pen, a missing image or fewer than two points, so callers need not test
// for these. Wide pens go through StrokeWide, the others through LinePainter.
void Stroke(Canvas& cv, const std::vector<P64>& pts, bool closed) {
  const TDCState& s = cv.c.state;
  if (!cv.img || PenIsNull(s) || pts.size() < 2) return;
  int w = PenWidth(cv.c);
  if (w > 1) {
    StrokeWide(cv, pts, closed, w);
    return;
  }
  LinePainter lp(*cv.img, cv.clip, s.rop2, ToPixel(s.penData.color), s.penData.style, s.bkMode == OPAQUE,
                 ToPixel(s.bkColor));
  // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
  for (size_t i = 0; i + 1 < pts.size(); ++i) lp.Segment(pts[i], pts[i + 1]);
  if (closed) lp.Segment(pts.back(), pts.front());
}

// The place where shapes are cut to the clipping; callers pass regions that are not yet clipped.
// Code that writes pixels itself must do the cut on its own.
void FillPixels(Canvas& cv, const QRegion& px, const Ink& ink) {
  if (cv.img) Fill(*cv.img, px & cv.clip, ink);
}

// Reads n points without a check, so callers validate the pointer and count first.
std::vector<P64> ToDevice(const TDCCore& c, const TPoint* pts, size_t n) {
  std::vector<P64> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = c.ToDevice(pts[i].x, pts[i].y);
  return out;
}

// Device pixels of a shape call's box (any corner order), with the box to right - 1, bottom - 1
// when no pen draws its outline.
void DeviceBox(const TDCCore& c, int l, int t, int r, int b, int64_t& L, int64_t& T, int64_t& R, int64_t& B) {
  // The corners are sorted after mapping, since a mapping with y upwards swaps top and bottom even
  // when the caller's order was right. A box from (10, 20) to (0, 0) in MM_TEXT gives 0, 0, 10,
  // 20, or 0, 0, 9, 19 with a null pen.
  P64 p = c.ToDevice(l, t), q = c.ToDevice(r, b);
  L = std::min(p.x, q.x), R = std::max(p.x, q.x), T = std::min(p.y, q.y), B = std::max(p.y, q.y);
  if (PenIsNull(c.state)) --R, --B;
}

}  // namespace gdi

using namespace gdi;

// The old point is handed out before it is overwritten. No image is needed, so the position also
// moves in a context that cannot draw.
bool TDC::MoveTo(int x, int y, TPoint* oldPoint) {
  if (oldPoint) *oldPoint = core_->state.current;
  core_->state.current = TPoint(x, y);
  if (core_->state.pathOpen) PathMove(*core_, core_->ToDevice(x, y));
  return true;
}

TPoint TDC::GetCurrentPosition() const {
  return core_->state.current;
}

bool TDC::LineTo(int x, int y) {
  Canvas cv(*core_);
  // Both ends are mapped before the current position is replaced, as the line starts at the old
  // one. The position then advances even if there is no image and the call returns false.
  P64 a = core_->ToDevice(core_->state.current.x, core_->state.current.y), b = core_->ToDevice(x, y);
  core_->state.current = TPoint(x, y);
  if (core_->state.pathOpen) return PathLine(*core_, b), true;
  if (!cv.img) return false;
  Stroke(cv, {a, b}, false);
  return true;
}

// Neither uses nor moves the current position, unlike PolylineTo. The path test comes before the
// image test, so a path can be built without an image.
bool TDC::Polyline(const TPoint* points, int count) {
  if (!points || count < 2) return false;
  std::vector<P64> pts = gdi::ToDevice(*core_, points, size_t(count));
  if (core_->state.pathOpen) return PathFigure(*core_, pts, false), true;
  Canvas cv(*core_);
  if (!cv.img) return false;
  Stroke(cv, pts, false);
  return true;
}

bool TDC::PolylineTo(const TPoint* points, int count) {
  if (!points || count < 1) return false;
  // The line starts at the current position, which must be read before it is set to the last point
  // below.
  std::vector<P64> pts{core_->ToDevice(core_->state.current.x, core_->state.current.y)};
  std::vector<P64> rest = gdi::ToDevice(*core_, points, size_t(count));
  pts.insert(pts.end(), rest.begin(), rest.end());
  core_->state.current = points[count - 1];
  if (core_->state.pathOpen) {
    // Starts at 1 because pts[0] is the current position, not one of the caller's points.
    for (size_t i = 1; i < pts.size(); ++i) PathLine(*core_, pts[i]);
    return true;
  }
  Canvas cv(*core_);
  if (!cv.img) return false;
  Stroke(cv, pts, false);
  return true;
}

// The points of all polylines lie in one array, one after the other: counts 3 and 2 make them
// start at points 0 and 3.
bool TDC::PolyPolyline(const TPoint* points, const int* counts, int polylines) {
  if (!points || !counts || polylines <= 0) return false;
  size_t at = 0;
  for (int i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return false;
    Polyline(points + at, counts[i]);
    at += size_t(counts[i]);
  }
  return true;
}

bool TDC::Rectangle(int left, int top, int right, int bottom) {
  if (core_->state.pathOpen) {
    // The path takes the mapped corners as they are, without the right - 1, bottom - 1 of a drawn
    // outline.
    P64 a = core_->ToDevice(left, top), b = core_->ToDevice(right, bottom);
    return PathFigure(*core_, {a, {b.x, a.y}, b, {a.x, b.y}}, true), true;
  }
  Canvas cv(*core_);
  if (!cv.img) return false;
  int64_t L, T, R, B;
  DeviceBox(*core_, left, top, right, bottom, L, T, R, B);
  const TDCState& s = core_->state;
  Ink brush = BrushInk(s, s.brushData, s.rop2);
  // DeviceBox has already taken one pixel off the right and bottom, so the brush may fill the
  // whole box.
  if (PenIsNull(s)) {
    FillPixels(cv, RectPixels(L, T, R, B, cv.img->rect()), brush);
    return true;
  }
  if (CentredPen(*core_)) {
    // The brush stays inside the one-pixel border, and the wide pen, centred on that border, is
    // painted over its edge afterwards.
    FillPixels(cv, RectPixels(L + 1, T + 1, R - 1, B - 1, cv.img->rect()), brush);
    StrokeWide(cv, {{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}}, true, PenWidth(*core_));
    return true;
  }
  int w = PenWidth(*core_);
  // What remains inside a border of w pixels: a 10 by 10 box with a pen of width 1 leaves 8 by 8
  // for the brush.
  QRegion inner = RectPixels(L + w, T + w, R - w, B - w, cv.img->rect());
  FillPixels(cv, inner, brush);
  bool styled =
      (s.penData.style & PS_STYLE_MASK) != PS_SOLID && (s.penData.style & PS_STYLE_MASK) != PS_INSIDEFRAME;
  // Only a one-pixel dashed or dotted pen on a box of at least 2 by 2 needs the line painter. Here
  // w > 1 means an inside-frame pen, as centred pens have already returned.
  if (w > 1 || !styled || R - L < 2 || B - T < 2) {
    // Subtracting the inner part keeps border and filling apart, so no pixel gets the raster
    // operation twice.
    FillPixels(cv, RectPixels(L, T, R, B, cv.img->rect()) - inner, SolidInk(s.penData.color, s.rop2));
    return true;
  }
  Stroke(cv, {{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}}, true);
  return true;
}

namespace {
// A filled shape with an outline: the border of the pen's width in the pen colour, the rest in the
// brush; a centred wide pen runs along the line through the border pixels instead.
void OutlinedShape(Canvas& cv, const QRegion& shape, const QPainterPath& centreLine) {
  const TDCState& s = cv.c.state;
  Ink brush = BrushInk(s, s.brushData, s.rop2);
  if (PenIsNull(s)) {
    FillPixels(cv, shape, brush);
    return;
  }
  if (CentredPen(cv.c)) {
    // Leaves out the border pixels that the centre line runs through; the stroke covers them.
    FillPixels(cv, shape - Border(shape, 1, 1), brush);
    StrokeWide(cv, centreLine, PenWidth(cv.c));
    return;
  }
  int w = PenWidth(cv.c);
  // The border is cut from the shape, so brush and pen touch separate pixels, which matters for
  // raster operations that read the destination.
  QRegion border = Border(shape, w, w);
  FillPixels(cv, shape - border, brush);
  FillPixels(cv, border, SolidInk(s.penData.color, s.rop2));
}

// Spans the whole box, for paths; strokes use CentreBox, which is one pixel smaller each way.
QPainterPath EllipsePath(int64_t L, int64_t T, int64_t R, int64_t B) {
  QPainterPath p;
  p.addEllipse(QRectF(double(L), double(T), double(R - L), double(B - T)));
  return p;
}

// The line through the centres of a box's border pixels.
QRectF CentreBox(int64_t L, int64_t T, int64_t R, int64_t B) {
  // A box from 0 to 10 has border pixels 0 and 9, whose centres are 0.5 and 9.5, so the width is
  // 9.
  return QRectF(double(L) + 0.5, double(T) + 0.5, double(R - L - 1), double(B - T - 1));
}
}  // namespace

bool TDC::Ellipse(int left, int top, int right, int bottom) {
  Canvas cv(*core_);
  int64_t L, T, R, B;
  DeviceBox(*core_, left, top, right, bottom, L, T, R, B);
  // An open path takes the outline before the image is tested, so it can be recorded without one.
  if (core_->state.pathOpen) return PathAddQt(*core_, EllipsePath(L, T, R, B)), true;
  if (!cv.img) return false;
  QPainterPath centre;
  centre.addEllipse(CentreBox(L, T, R, B));
  OutlinedShape(cv, EllipsePixels(L, T, R, B, cv.img->rect()), centre);
  return true;
}

bool TDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  Canvas cv(*core_);
  int64_t L, T, R, B;
  DeviceBox(*core_, left, top, right, bottom, L, T, R, B);
  // The corner sizes are full ellipse axes, scaled as lengths and then halved, because Qt wants
  // radii: 20 in MM_TEXT gives a radius of 10.
  int64_t cw = core_->ScaleX(ellipseWidth), ch = core_->ScaleY(ellipseHeight);
  if (core_->state.pathOpen) {
    QPainterPath p;
    p.addRoundedRect(QRectF(double(L), double(T), double(R - L), double(B - T)), cw / 2.0, ch / 2.0);
    return PathAddQt(*core_, p), true;
  }
  if (!cv.img) return false;
  QPainterPath centre;
  centre.addRoundedRect(CentreBox(L, T, R, B), cw / 2.0, ch / 2.0);
  OutlinedShape(cv, RoundRectPixels(L, T, R, B, cw, ch, cv.img->rect()), centre);
  return true;
}

bool TDC::Polygon(const TPoint* points, int count) {
  int counts[1] = {count};
  return PolyPolygon(points, counts, 1);
}

// All counts are checked and all points mapped before the first pixel or path figure is made, so a
// bad count changes nothing.
bool TDC::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return false;
  std::vector<std::vector<P64>> figures;
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return false;
    figures.push_back(gdi::ToDevice(*core_, points + at, size_t(counts[i])));
    at += size_t(counts[i]);
  }
  if (core_->state.pathOpen) {
    for (auto& f : figures) PathFigure(*core_, f, true);
    return true;
  }
  Canvas cv(*core_);
  if (!cv.img) return false;
  const TDCState& s = core_->state;
  // The figures are filled together so that overlaps follow the polygon fill mode: with ALTERNATE,
  // a square inside a square leaves a hole. The outlines come last, over the filling.
  FillPixels(cv, PolygonPixels(figures, s.polyFillMode == WINDING, cv.img->rect()),
             BrushInk(s, s.brushData, s.rop2));
  for (auto& f : figures) Stroke(cv, f, true);
  return true;
}

namespace {
// An Arc stays open, a Chord is closed by a straight line between its ends, and a Pie is closed
// through the centre.
enum class ArcKind { Arc, Chord, Pie };

bool DrawArc(TDC& dc, TDCCore& c, const TRect& box, const TPoint& start, const TPoint& end, ArcKind kind) {
  P64 a = c.ToDevice(box.left, box.top), b = c.ToDevice(box.right, box.bottom);
  // The box is sorted and loses one pixel on the right and bottom, so the curve runs through its
  // outermost pixels.
  QRectF r(QPointF(double(std::min(a.x, b.x)), double(std::min(a.y, b.y))),
           QPointF(double(std::max(a.x, b.x) - 1), double(std::max(a.y, b.y) - 1)));
  if (r.width() <= 0 || r.height() <= 0) return false;
  // These points only give directions from the centre; they need not lie on the ellipse.
  P64 s = c.ToDevice(start.x, start.y), e = c.ToDevice(end.x, end.y);
  QPointF ctr = r.center();
  // The y difference is negated because device y grows downwards while Qt's angles run
  // counter-clockwise. A start straight above the centre is 90 and an end to its right is 0; the
  // sweep of -90 then becomes 270. Equal directions give 360, the whole ellipse.
  double a1 = std::atan2(-(double(s.y) - ctr.y()), double(s.x) - ctr.x()) * 180 / M_PI;
  double a2 = std::atan2(-(double(e.y) - ctr.y()), double(e.x) - ctr.x()) * 180 / M_PI;
  double sweep = a2 - a1;
  while (sweep <= 0) sweep += 360;  // counter-clockwise, start to end
  QPainterPath p;
  p.arcMoveTo(r, a1);
  p.arcTo(r, a1, sweep);
  // The line to the centre must come before the subpath is closed, or the pie would be a chord.
  if (kind == ArcKind::Pie) p.lineTo(ctr);
  if (kind != ArcKind::Arc) p.closeSubpath();
  if (c.state.pathOpen) return PathAddQt(c, p), true;
  Canvas cv(c);
  if (!cv.img) return false;
  std::vector<P64> pts;
  // value(0) yields an empty polygon if the path has no subpath, and Stroke then draws nothing.
  for (const QPointF& q : p.toSubpathPolygons().value(0))
    pts.push_back({int64_t(std::llround(q.x())), int64_t(std::llround(q.y()))});
  if (kind != ArcKind::Arc) {
    const TDCState& st = c.state;
    FillPixels(cv, PolygonPixels({pts}, true, cv.img->rect()), BrushInk(st, st.brushData, st.rop2));
  }
  Stroke(cv, pts, kind != ArcKind::Arc);
  (void)dc;
  return true;
}
}  // namespace

bool TDC::Arc(const TRect& box, const TPoint& start, const TPoint& end) {
  return DrawArc(*this, *core_, box, start, end, ArcKind::Arc);
}
bool TDC::Chord(const TRect& box, const TPoint& start, const TPoint& end) {
  return DrawArc(*this, *core_, box, start, end, ArcKind::Chord);
}
bool TDC::Pie(const TRect& box, const TPoint& start, const TPoint& end) {
  return DrawArc(*this, *core_, box, start, end, ArcKind::Pie);
}

bool TDC::PolyBezier(const TPoint* points, int count) {
  // One start point plus three for each curve: 4, 7, 10 and so on.
  if (!points || count < 4 || (count - 1) % 3 != 0) return false;
  // Makes the first point the current position, from which PolyBezierTo starts its path.
  core_->state.current = points[0];
  if (core_->state.pathOpen) PathMove(*core_, core_->ToDevice(points[0].x, points[0].y));
  return PolyBezierTo(points + 1, count - 1);
}

bool TDC::PolyBezierTo(const TPoint* points, int count) {
  // Each curve takes two control points and an end point, so the count is a multiple of three.
  if (!points || count < 3 || count % 3 != 0) return false;
  auto dev = [this](const TPoint& p) {
    P64 d = core_->ToDevice(p.x, p.y);
    return QPointF(double(d.x), double(d.y));
  };
  QPainterPath path;
  path.moveTo(dev(core_->state.current));
  for (int i = 0; i + 2 < count; i += 3) path.cubicTo(dev(points[i]), dev(points[i + 1]), dev(points[i + 2]));
  // Set only after the path has started from the old position.
  core_->state.current = points[count - 1];
  if (core_->state.pathOpen) return PathAppendQt(*core_, path), true;
  Canvas cv(*core_);
  if (!cv.img) return false;
  std::vector<P64> pts;
  for (const QPointF& q : path.toSubpathPolygons().value(0))
    pts.push_back({int64_t(std::llround(q.x())), int64_t(std::llround(q.y()))});
  Stroke(cv, pts, false);
  return true;
}

// Writes the colour directly, without the raster operation. A point outside the clipping gives
// CLR_INVALID and changes nothing.
COLORREF TDC::SetPixel(int x, int y, COLORREF color) {
  Canvas cv(*core_);
  QPoint p = core_->Dev(x, y);
  if (!cv.img || !cv.clip.contains(p)) return CLR_INVALID;
  // The alpha byte is set to opaque, as in the other direct pixel writes.
  reinterpret_cast<uint32_t*>(cv.img->scanLine(p.y()))[p.x()] = 0xFF000000u | ToPixel(color);
  return color & 0xFFFFFF;
}

COLORREF TDC::GetPixel(int x, int y) const {
  QImage* img = core_->Image();
  QPoint p = core_->Dev(x, y);
  if (!img || !core_->Clip().contains(p)) return CLR_INVALID;
  // constScanLine reads without detaching the image's shared data; the alpha byte is masked off
  // before the conversion.
  return ToColorRef(reinterpret_cast<const uint32_t*>(img->constScanLine(p.y()))[p.x()] & 0xFFFFFF);
}
