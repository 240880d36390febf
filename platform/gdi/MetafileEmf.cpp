// The records of enhanced metafiles. Offsets below count from the record's first byte (its type);
// offsets stored in records (bitmaps, strings, spacing) count from there too.
#include <cmath>

#include "platform/gdi/MetafileData.h"
#include "platform/gdi/MetafileDib.h"
#include "platform/gdi/MetafilePlayer.h"

namespace {

// Record type numbers. The order matters for 85 to 89, which repeat 2 to 6 with 16-bit points:
// Poly turns one into the other by subtraction.
enum : uint32_t {
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExt = 9,
  kSetWindowOrg = 10,
  kSetViewportExt = 11,
  kSetViewportOrg = 12,
  kSetPixel = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kOffsetClipRgn = 26,
  kMoveTo = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kScaleViewportExt = 31,
  kScaleWindowExt = 32,
  kSaveDC = 33,
  kRestoreDC = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrush = 39,
  kDeleteObject = 40,
  kAngleArc = 41,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kCreatePalette = 49,
  kLineTo = 54,
  kArcTo = 55,
  kPolyDraw = 56,
  kSetArcDirection = 57,
  kSetMiterLimit = 58,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kWidenPath = 66,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kFillRgn = 71,
  kInvertRgn = 73,
  kPaintRgn = 74,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kSetDiBitsToDevice = 80,
  kStretchDiBits = 81,
  kCreateFont = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kPolyDraw16 = 92,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrush = 94,
  kExtCreatePen = 95,
  kAlphaBlend = 114,
  kGradientFill = 118,
};

// An object index with this bit set names a stock object and not a slot in the picture's own
// table.
constexpr uint32_t kStock = 0x80000000;

QPointF PointL(TMetaReader& r, size_t at) {
  return QPointF(r.I32(at), r.I32(at + 4));
}

// The corners are taken as stored, so width or height can be negative until a caller normalises
// the rectangle.
QRectF RectL(TMetaReader& r, size_t at) {
  return QRectF(PointL(r, at), PointL(r, at + 8));
}

// count points of 4 (16-bit) or 8 bytes at offset
bool Points(TMetaReader& r, size_t at, uint64_t count, bool small, QPolygonF& out) {
  size_t item = small ? 4 : 8;
  // The count comes from the file, so it is checked against the record before reserve; otherwise a
  // false count could ask for a huge allocation.
  if (!r.HasArray(at, count, item)) return false;
  out.reserve(qsizetype(count));
  for (uint64_t i = 0; i < count; i++) {
    size_t p = at + size_t(i) * item;
    out << (small ? QPointF(r.I16(p), r.I16(p + 2)) : PointL(r, p));
  }
  return r.Ok();
}

bool Small(uint32_t type) {
  return type >= kPolyBezier16 && type <= kPolyDraw16;
}

// Takes three points per curve, two controls and an end, starting at from. One or two points left
// over at the end are ignored.
void Beziers(QPainterPath& path, const QPolygonF& pts, qsizetype from) {
  for (qsizetype i = from; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
}

// Draws the records that hold a single point list. The count is at 24 and the points start at 28.
// Those that start from the current position go through Continue, the others through Lines or
// Shape.
void Poly(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  bool small = Small(type);
  // Maps a 16-bit type to its 32-bit twin so one switch serves both: kPolygon16 gives 86 - 85 + 2
  // = 3, kPolygon.
  uint32_t base = small ? type - kPolyBezier16 + kPolyBezier : type;
  QPolygonF pts;
  if (!Points(r, 28, r.U32(24), small, pts) || pts.isEmpty()) return;
  QPainterPath path;
  switch (base) {
    case kPolygon:
    case kPolyline:
      // One point makes no line, so such a record draws nothing.
      if (pts.size() < 2) return;
      path.addPolygon(pts);
      if (base == kPolyline) return p.Lines(path);
      path.closeSubpath();
      return p.Shape(path);
    case kPolyBezier:
      // The first point is the start of the curve here, so the triples begin at index 1. In the
      // "To" form the current position is the start and they begin at 0.
      path.moveTo(pts[0]);
      Beziers(path, pts, 1);
      return p.Lines(path);
    case kPolyBezierTo:
      path.moveTo(p.s.position);
      Beziers(path, pts, 0);
      return p.Continue(path);
    case kPolylineTo:
      path.moveTo(p.s.position);
      for (const QPointF& q : pts) path.lineTo(q);
      return p.Continue(path);
  }
}

// Draws several lines or polygons from one record: n counts from offset 32, then the points of all
// of them in one run. They are gathered into a single path, so overlapping polygons are filled
// together under one fill rule.
void PolyPoly(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  bool small = type == kPolyPolyline16 || type == kPolyPolygon16;
  bool closed = type == kPolyPolygon || type == kPolyPolygon16;
  uint32_t n = r.U32(24), total = r.U32(28);
  if (!r.Ok() || !r.HasArray(32, n, 4)) return;
  size_t at = 32 + size_t(n) * 4;
  QPolygonF all;
  if (!Points(r, at, total, small, all)) return;
  QPainterPath path;
  uint64_t used = 0;
  for (uint32_t i = 0; i < n; i++) {
    uint32_t count = r.U32(32 + size_t(i) * 4);
    // used never exceeds total, so the subtraction cannot wrap. With total = 7 and counts 3 and 5,
    // the second is refused because only 4 points are left, and nothing of the record is drawn.
    if (count > total - used) return;  // the counts claim more points than the record holds
    QPolygonF poly = all.mid(qsizetype(used), qsizetype(count));
    used += count;
    // A part too short to draw has still used up its points, so the parts after it stay in step.
    if (poly.size() < 2) continue;
    path.addPolygon(poly);
    if (closed) path.closeSubpath();
  }
  closed ? p.Shape(path) : p.Lines(path);
}

// Draws a mixed path in which each point has a type byte; those bytes follow the points. Nothing
// reaches the player until the whole list has been read, so a malformed type or an incomplete
// curve drops the record.
void PolyDraw(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  bool small = type == kPolyDraw16;
  uint32_t n = r.U32(24);
  QPolygonF pts;
  if (!Points(r, 28, n, small, pts)) return;
  size_t typesAt = 28 + size_t(n) * (small ? 4 : 8);
  const uint8_t* kinds = r.Span(typesAt, n);
  if (!kinds) return;
  QPainterPath path(p.s.position);
  for (uint32_t i = 0; i < n; i++) {
    // Bits 1 and 2 give the kind: 6 moves, 2 draws a line, 4 starts a curve. Bit 0 is the close
    // flag and is tested separately.
    switch (kinds[i] & 6) {
      case 6:
        path.moveTo(pts[i]);
        break;
      case 2:
        path.lineTo(pts[i]);
        break;
      case 4:
        if (i + 2 >= n) return;
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        // The curve used three points. Moving i to the last of them also makes the close test
        // below look at that point's flag, not the first one's.
        i += 2;
        break;
      default:
        return;
    }
    if (kinds[i] & 1) path.closeSubpath();
  }
  p.Continue(path);
}

void ArcRecord(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  QRectF box = RectL(r, 8);
  QPointF start = PointL(r, 24), end = PointL(r, 32);
  if (!r.Ok()) return;
  using K = TMetafilePlayer::ArcKind;
  p.Arc(type == kArcTo   ? K::ArcTo
        : type == kChord ? K::Chord
        : type == kPie   ? K::Pie
                         : K::Open,
        box, start, end);
}

// Draws a line from the current position to the start of an arc, then the arc. Angles are in
// degrees.
void AngleArc(TMetafilePlayer& p, TMetaReader& r) {
  QPointF c = PointL(r, 8);
  double radius = r.U32(16), start = r.F32(20), sweep = r.F32(24);
  if (!r.Ok() || !std::isfinite(start) || !std::isfinite(sweep) || radius > 1e9) return;
  QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  QPainterPath path(p.s.position), lead;
  // lead draws nothing; it only lets Qt work out the point on the circle at the start angle.
  lead.arcMoveTo(box, start);
  path.lineTo(lead.currentPosition());
  // The sweep is held to ten turns either way, so a wild value cannot build an enormous path.
  path.arcTo(box, start, std::clamp(sweep, -3600.0, 3600.0));
  p.Continue(path);
}

// region data: a 32-byte header (size, type, count, bytes, bounds), then count rectangles
bool RegionData(TMetaReader& r, size_t at, uint32_t bytes, QRegion& out) {
  if (!r.Has(at, bytes) || bytes < 32) return false;
  uint32_t headerSize = r.U32(at), count = r.U32(at + 8);
  if (headerSize < 32 || headerSize > bytes) return false;
  // The rectangles get a reader of their own, so a false count cannot reach past the region data
  // into the rest of the record.
  TMetaReader rects(r.Span(at + headerSize, bytes - headerSize), bytes - headerSize);
  if (!rects.HasArray(0, count, 16)) return false;
  QVector<QRect> list;
  for (uint32_t i = 0; i < count; i++) {
    QRectF q = RectL(rects, size_t(i) * 16);
    // Empty, inverted and extremely large rectangles are left out, but the remaining ones still
    // form the region.
    if (q.width() > 0 && q.height() > 0 && q.width() < 1e8 && q.height() < 1e8)
      list << QRect(QPoint(int(q.left()), int(q.top())), QPoint(int(q.right()) - 1, int(q.bottom()) - 1));
  }
  out = UniteRects(list);
  return true;
}

TPlayObject PenObject(uint32_t style, double width, QColor colour, bool null) {
  TPlayObject o;
  o.kind = TPlayObject::Pen;
  o.pen.style = style;
  o.pen.width = width;
  o.pen.colour = colour;
  // The low four bits of the style choose the line pattern, and 5 is the invisible pen. Extended
  // pens can also be invisible through their brush style, which the caller passes as null.
  o.pen.null = null || (style & 0x0F) == 5;
  return o;
}

// Style 1 is a hollow brush and 2 a hatched one; other styles end up as a plain brush of the given
// colour.
TPlayObject BrushObject(uint32_t style, COLORREF colour, uint32_t hatch) {
  TPlayObject o;
  o.kind = TPlayObject::Brush;
  o.brush.colour = ColourOf(colour);
  o.brush.hollow = style == 1;
  if (style == 2) o.brush.hatch = int(std::min<uint32_t>(hatch, 6));
  return o;
}

// a bitmap held by a record: its info block and bits named by offset and size from the record start
QImage RecordDib(TMetaReader& r, size_t offsets, uint32_t usage, bool* bottomUp) {
  // The four fields lie side by side from offsets on: info offset, info size, bits offset, bits
  // size.
  uint32_t offBmi = r.U32(offsets), cbBmi = r.U32(offsets + 4), offBits = r.U32(offsets + 8),
           cbBits = r.U32(offsets + 12);
  if (!r.Ok() || !cbBmi) return QImage();
  const uint8_t* info = r.Span(offBmi, cbBmi);
  const uint8_t* bits = r.Span(offBits, cbBits);
  // The bits pointer must not be null here, because DecodeDib would take that to mean that the
  // bits follow the info block.
  if (!info || !bits) return QImage();
  // Usage 1 means that the colour table holds palette indices, which DecodeDib refuses.
  return DecodeDib(info, cbBmi, bits, cbBits, usage == 1, bottomUp);
}

// Reads the two layouts of bitmap records and hands the player a destination, an image, a source
// rectangle and a raster operation. A bitmap that cannot be decoded draws nothing.
void Blit(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  bool bottomUp = false;
  switch (type) {
    case kStretchDiBits:
    case kSetDiBitsToDevice: {
      QPointF dest = PointL(r, 24);
      double xs = r.I32(32), ys = r.I32(36), cxs = r.I32(40), cys = r.I32(44);
      uint32_t usage = r.U32(64);
      bool stretch = type == kStretchDiBits;
      // kSetDiBitsToDevice has neither a raster operation nor a destination size, so it becomes a
      // source copy (0x00CC0020) at the size of the source.
      uint32_t rop = stretch ? r.U32(68) : 0x00CC0020;
      double cxd = stretch ? r.I32(72) : cxs, cyd = stretch ? r.I32(76) : cys;
      if (!r.Ok()) return;
      QImage image = RecordDib(r, 48, usage, &bottomUp);
      if (image.isNull()) return;
      QRectF src = DibSource(image, bottomUp, xs, ys, cxs, cys);
      return p.Blit(QRectF(dest, QSizeF(cxd, cyd)), image, src, rop);
    }
    default: {  // BitBlt, StretchBlt, AlphaBlend
      QRectF dest(PointL(r, 24), QSizeF(r.I32(32), r.I32(36)));
      // An alpha blend keeps its blend function at 40, where the other two keep the raster
      // operation, so that field is not read as one and a source copy is passed on.
      uint32_t rop = type == kAlphaBlend ? 0x00CC0020 : r.U32(40);
      double xs = r.I32(44), ys = r.I32(48);
      uint32_t usage = r.U32(80);
      bool stretch = type != kBitBlt;
      // kBitBlt does not scale and has no source size fields; the source is as large as the
      // destination.
      double cxs = stretch ? r.I32(100) : dest.width(), cys = stretch ? r.I32(104) : dest.height();
      if (!r.Ok()) return;
      // Offset 88 is the size of the info block. It is tested before decoding, so that an absent
      // bitmap, which means a fill with the brush, is not confused with an unreadable one.
      if (r.U32(88) == 0) return p.PatternBlit(dest, rop);  // no source bitmap
      QImage image = RecordDib(r, 84, usage, &bottomUp);
      // a source given in its own device units: rows count from the top
      if (!image.isNull()) p.Blit(dest, image, QRectF(xs, ys, cxs, cys), rop);
    }
  }
}

// The string and the advances are found through offsets stored in the record. A string that does
// not fit drops the record, while missing advances only leave dx empty.
void Text(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  QPointF at = PointL(r, 36);
  uint32_t n = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  QRectF box = RectL(r, 56);
  if (!r.Ok()) return;
  bool wide = type == kExtTextOutW;
  const uint8_t* chars =
      r.HasArray(offString, n, wide ? 2 : 1) ? r.Span(offString, size_t(n) * (wide ? 2 : 1)) : nullptr;
  if (!chars) return;
  QString text = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(chars), qsizetype(n))
                      : TextOf1252(chars, n);
  // The call to the player still goes ahead with empty text, so that a background rectangle
  // belonging to the record is not lost.
  if (options & 0x10) text.clear();  // ETO_GLYPH_INDEX: shapes of the recording's font, not ours
  std::vector<double> dx;
  size_t step = options & 0x2000 ? 8 : 4;  // ETO_PDY: x and y advances
  // With pairs only the first value, the x advance, is kept; the y advance is stepped over.
  if (offDx && r.HasArray(offDx, n, step))
    for (uint32_t i = 0; i < n; i++) dx.push_back(r.I32(offDx + size_t(i) * step));
  std::optional<QRectF> rect;
  // The box counts only when the options ask for an opaque background (2) or clipping (4), and
  // when it has an area.
  if ((options & 6) && box.width() != 0 && box.height() != 0) rect = box;
  p.Text(at, text, dx, options, rect);
}

// vertices of 16 bytes (x, y, 16-bit red, green, blue, alpha), then rectangles of two vertex
// numbers (mode 0 across, 1 down) or triangles of three (mode 2)
void GradientFill(TMetafilePlayer& p, TMetaReader& r) {
  uint32_t nVertices = r.U32(24), nShapes = r.U32(28), mode = r.U32(32);
  if (!r.Ok() || mode > 2 || !r.HasArray(36, nVertices, 16)) return;
  size_t meshAt = 36 + size_t(nVertices) * 16, item = mode == 2 ? 12 : 8;
  if (!r.HasArray(meshAt, nShapes, item)) return;
  // Looks up one vertex and refuses numbers outside the table. Colours are 16 bits per channel and
  // the high byte is kept: 0xFF00 gives 255. The alpha value is not used.
  auto vertex = [&](uint32_t i, QPointF& at, QColor& colour) {
    if (i >= nVertices) return false;
    size_t v = 36 + size_t(i) * 16;
    at = PointL(r, v);
    colour = QColor(r.U16(v + 8) >> 8, r.U16(v + 10) >> 8, r.U16(v + 12) >> 8);
    return true;
  };
  for (uint32_t k = 0; k < nShapes; k++) {
    size_t at = meshAt + size_t(k) * item;
    QPointF a, b, c;
    QColor ca, cb, cc;
    // A shape with a bad vertex number is skipped and the others are still drawn.
    if (!vertex(r.U32(at), a, ca) || !vertex(r.U32(at + 4), b, cb)) continue;
    if (mode == 2) {
      if (vertex(r.U32(at + 8), c, cc)) p.Triangle({a, b, c}, {ca, cb, cc});
    } else {
      p.Gradient(QRectF(a, b), ca, cb, mode == 1);
    }
  }
}

// Reads the font description that starts at offset 12; the face name is a fixed field of 32
// two-byte characters at 40.
void CreateFont(TMetafilePlayer& p, TMetaReader& r) {
  uint32_t index = r.U32(8);
  TPlayObject o;
  o.kind = TPlayObject::Font;
  o.font.height = r.I32(12);
  o.font.escapement = r.I32(20);
  o.font.weight = r.I32(28);
  o.font.italic = r.U8(32), o.font.underline = r.U8(33), o.font.strikeOut = r.U8(34);
  if (!r.Ok() || !r.Has(40, 64)) return;
  const uint8_t* face = r.Span(40, 64);
  qsizetype len = 0;
  while (len < 32 && (face[len * 2] || face[len * 2 + 1])) len++;
  o.font.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(face), len);
  p.Store(index, std::move(o));
}

void Region(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  QRegion region;
  uint32_t bytes = r.U32(24);
  if (type == kFillRgn) {
    uint32_t brush = r.U32(28);
    // The brush is named by its slot and need not be the selected one. The slot must exist and
    // hold a brush, since the file can name whatever number it likes.
    if (!r.Ok() || brush >= p.objects.size() || p.objects[brush].kind != TPlayObject::Brush) return;
    // The brush number pushes the region data of kFillRgn to 32; in the other two records it
    // starts at 28.
    if (RegionData(r, 32, bytes, region)) p.FillRegion(region, p.objects[brush].brush);
    return;
  }
  if (!RegionData(r, 28, bytes, region)) return;
  type == kInvertRgn ? p.InvertRegion(region) : p.FillRegion(region, p.s.brush);
}

void Clip(TMetafilePlayer& p, TMetaReader& r) {
  uint32_t bytes = r.U32(8), mode = r.U32(12);
  if (!r.Ok()) return;
  if (bytes == 0) {
    if (mode == 5) p.ResetClip();  // RGN_COPY of no region: no clip
    return;
  }
  QRegion device;
  // These rectangles are in device units, unlike the clip rectangles in PlayEmfRecord, which are
  // logical, hence the different conversion.
  if (RegionData(r, 16, bytes, device)) p.ClipTo(p.DeviceRegion(device), int(mode));
}

void Transform(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  float m[6];
  for (int i = 0; i < 6; i++) m[i] = r.F32(8 + 4 * size_t(i));
  // kSetWorldTransform carries no mode and replaces the transform, the same as mode 4.
  uint32_t mode = type == kModifyWorldTransform ? r.U32(32) : 4;
  if (!r.Ok()) return;
  // One infinite, undefined or huge element would spoil the world transform for what is drawn
  // afterwards, so the record is dropped whole.
  for (float v : m)
    if (!std::isfinite(v) || std::abs(v) > 1e9f) return;
  QTransform x(m[0], m[1], m[2], m[3], m[4], m[5]);
  switch (mode) {
    case 1:
      p.s.world = QTransform();
      break;  // MWT_IDENTITY
    case 2:
      // Qt applies the left factor first. If x scales by 2 and the world moves by 10, a coordinate
      // of 5 maps to 5 * 2 + 10 = 20; mode 3 would give (5 + 10) * 2 = 30.
      p.s.world = x * p.s.world;
      break;  // MWT_LEFTMULTIPLY: the new transform first
    case 3:
      p.s.world = p.s.world * x;
      break;  // MWT_RIGHTMULTIPLY
    case 4:
      p.s.world = x;
      break;  // MWT_SET
  }
}

// Creates, selects and deletes objects, all of which name their slot at offset 8. Creation only
// fills the slot; drawing changes when a later record selects it.
void Objects(TMetafilePlayer& p, uint32_t type, TMetaReader& r) {
  uint32_t index = r.U32(8);
  if (!r.Ok()) return;
  bool creates = type != kSelectObject && type != kDeleteObject;
  if (creates && index == 0) return;  // slot 0 stands for the picture itself
  switch (type) {
    case kSelectObject:
      if (index & kStock) return p.SelectStock(index & ~kStock);
      p.SelectIndex(index);
      return;
    case kDeleteObject:
      p.DeleteIndex(index);
      return;
    case kCreatePen: {
      uint32_t style = r.U32(12);
      // The width is stored as a point, of which only x matters; its unused y is why the colour is
      // at 24 and not 20.
      double width = r.I32(16);
      COLORREF colour = r.U32(24);
      if (r.Ok()) p.Store(index, PenObject(style, std::abs(width), ColourOf(colour), false));
      return;
    }
    case kExtCreatePen: {
      uint32_t style = r.U32(28), width = r.U32(32), brushStyle = r.U32(36);
      COLORREF colour = r.U32(40);
      if (!r.Ok()) return;
      bool geometric = style & 0x10000;
      // Only geometric pens have a width in drawing units. Others get 0.
      TPlayObject pen = PenObject(style, geometric ? width : 0, ColourOf(colour), brushStyle == 1);
      uint32_t entries = r.U32(48);
      // Style 7 brings its own dash lengths, at most 16. If the count is larger or does not fit,
      // the pen is still stored, without dashes.
      if ((style & 0x0F) == 7 && r.Ok() && entries <= 16 && r.HasArray(52, entries, 4))
        for (uint32_t i = 0; i < entries; i++) pen.pen.dashes.push_back(r.U32(52 + size_t(i) * 4));
      p.Store(index, std::move(pen));
      return;
    }
    case kCreateBrush: {
      uint32_t style = r.U32(12), colour = r.U32(16), hatch = r.U32(20);
      if (r.Ok()) p.Store(index, BrushObject(style, colour, hatch));
      return;
    }
    case kCreateMonoBrush:
    case kCreateDibPatternBrush: {
      TPlayObject o;
      o.kind = TPlayObject::Brush;
      o.brush.pattern = RecordDib(r, 16, r.U32(12), nullptr);
      // Grey stands in for a pattern that cannot be read, so later records that select this slot
      // still find a brush.
      if (o.brush.pattern.isNull()) o.brush.colour = Qt::gray;
      p.Store(index, std::move(o));
      return;
    }
    // Palettes are not interpreted, but the slot is filled so that the index refers to something
    // known.
    case kCreatePalette: {
      TPlayObject o;
      o.kind = TPlayObject::Other;
      p.Store(index, std::move(o));
      return;
    }
    case kCreateFont:
      return CreateFont(p, r);
  }
}

// Handles the records that change drawing state and returns whether the type was one of them. It
// returns true even when the values are unreadable, which keeps the record from being tried
// elsewhere.
bool Mapping(TMetafilePlayer& p, uint32_t type, TMetaReader r) {  // a copy: it reads ahead
  TPlayState& s = p.s;
  int32_t a = r.I32(8);
  // Must be taken before the read at 12: a record of one value may end there, and that read would
  // then mark the reader failed.
  bool one = r.Ok();  // the records of one value
  int32_t b = r.I32(12);
  switch (type) {
    case kSetWindowExt:
      // A zero extent is ignored, because extents serve as scale factors between window and
      // viewport.
      if (r.Ok() && a && b) s.windowExt = QSizeF(a, b);
      return true;
    case kSetWindowOrg:
      if (r.Ok()) s.windowOrg = QPointF(a, b);
      return true;
    case kSetViewportExt:
      if (r.Ok() && a && b) s.viewportExt = QSizeF(a, b);
      return true;
    case kSetViewportOrg:
      if (r.Ok()) s.viewportOrg = QPointF(a, b);
      return true;
    case kScaleViewportExt:
    case kScaleWindowExt: {
      double xNum = a, xDen = b, yNum = r.I32(16), yDen = r.I32(20);
      // A zero divisor cannot be used, and a zero numerator would leave a zero extent. Otherwise
      // an extent of 1000 with 1 over 2 becomes 500.
      if (!r.Ok() || !xNum || !xDen || !yNum || !yDen) return true;
      QSizeF& e = type == kScaleWindowExt ? s.windowExt : s.viewportExt;
      e = QSizeF(e.width() * xNum / xDen, e.height() * yNum / yDen);
      return true;
    }
    case kSetMapMode:
      if (one) s.mapMode = a;
      return true;
    case kSetBkMode:
      if (one) s.bkMode = a;
      return true;
    case kSetPolyFillMode:
      if (one) s.fillMode = a;
      return true;
    case kSetRop2:
      if (one) s.rop2 = a;
      return true;
    case kSetTextAlign:
      if (one) s.textAlign = uint32_t(a);
      return true;
    case kSetTextColor:
      if (one) s.textColour = uint32_t(a);
      return true;
    case kSetBkColor:
      if (one) s.bkColour = uint32_t(a);
      return true;
    case kSetArcDirection:
      if (one) s.arcClockwise = a == 2;
      return true;
    case kSetMiterLimit: {
      uint32_t v = uint32_t(a);
      float f = r.F32(8);
      // The limit may be stored as an integer or as a float, and the size of the raw bits tells
      // which: 10 as an integer is 10, while 10.0f is 0x41200000, far above 1000.
      if (one) s.miterLimit = v <= 1000 ? v : (std::isfinite(f) ? std::clamp(double(f), 1.0, 100.0) : 10);
      return true;
    }
    case kSaveDC:
      p.Save();
      return true;
    case kRestoreDC:
      if (one) p.Restore(a);
      return true;
    case kSetWorldTransform:
    case kModifyWorldTransform:
      Transform(p, type, r);
      return true;
  }
  return false;
}

// Handles the records that build or use a path. The two flags given to FillPath are fill and
// outline, in that order.
bool PathRecord(TMetafilePlayer& p, uint32_t type, TMetaReader r) {
  switch (type) {
    case kBeginPath:
      p.BeginPath();
      return true;
    case kEndPath:
      p.EndPath();
      return true;
    case kCloseFigure:
      p.CloseFigure();
      return true;
    case kFillPath:
      p.FillPath(true, false);
      return true;
    case kStrokeAndFillPath:
      p.FillPath(true, true);
      return true;
    case kStrokePath:
      p.FillPath(false, true);
      return true;
    case kWidenPath:
      p.WidenPath();
      return true;
    case kAbortPath:
      p.AbortPath();
      return true;
    case kSelectClipPath:
      if (uint32_t m = r.U32(8); r.Ok()) p.ClipPath(int(m));
      return true;
  }
  return false;
}

}  // namespace

void PlayEmfRecord(TMetafilePlayer& p, const TMetaRecord& record) {
  // The reader covers the whole record with its 8-byte header, unlike TMetafileData::Params, so
  // offsets match those stored in the records.
  TMetaReader r(p.picture.bytes.data() + record.offset, record.size);
  uint32_t type = record.type;
  // Both take the reader by value, so a failed read in them leaves r clean for the drawing records
  // below.
  if (Mapping(p, type, r) || PathRecord(p, type, r)) return;
  switch (type) {
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    case kPolylineTo:
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16:
      return Poly(p, type, r);
    case kPolyPolyline:
    case kPolyPolygon:
    case kPolyPolyline16:
    case kPolyPolygon16:
      return PolyPoly(p, type, r);
    case kPolyDraw:
    case kPolyDraw16:
      return PolyDraw(p, type, r);
    case kMoveTo:
      if (QPointF q = PointL(r, 8); r.Ok()) p.MoveTo(q);
      return;
    case kLineTo:
      if (QPointF q = PointL(r, 8); r.Ok()) p.LineTo(q);
      return;
    case kRectangle:
    case kEllipse:
    case kRoundRect: {
      QRectF box = RectL(r, 8).normalized();
      double w = type == kRoundRect ? r.I32(24) : 0, h = type == kRoundRect ? r.I32(28) : 0;
      if (!r.Ok()) return;
      QPainterPath path;
      if (type == kRectangle)
        path.addRect(box);
      else if (type == kEllipse)
        path.addEllipse(box);
      else
        path.addRoundedRect(box, std::abs(w) / 2, std::abs(h) / 2);
      return p.Shape(path);
    }
    case kArc:
    case kChord:
    case kPie:
    case kArcTo:
      return ArcRecord(p, type, r);
    case kAngleArc:
      return AngleArc(p, r);
    case kSetPixel:
      if (QPointF q = PointL(r, 8); r.Ok()) p.SetPixel(q, r.U32(16));
      return;
    case kSelectObject:
    case kDeleteObject:
    case kCreatePen:
    case kExtCreatePen:
    case kCreateBrush:
    case kCreateMonoBrush:
    case kCreateDibPatternBrush:
    case kCreatePalette:
    case kCreateFont:
      return Objects(p, type, r);
    case kIntersectClipRect:
    case kExcludeClipRect:
      if (QRectF box = RectL(r, 8); r.Ok())
        p.ClipTo(p.LogicalRegion(box), type == kIntersectClipRect ? 1 : 4);
      return;
    case kExtSelectClipRgn:
      return Clip(p, r);
    case kFillRgn:
    case kInvertRgn:
    case kPaintRgn:
      return Region(p, type, r);
    case kBitBlt:
    case kStretchBlt:
    case kAlphaBlend:
    case kStretchDiBits:
    case kSetDiBitsToDevice:
      return Blit(p, type, r);
    case kExtTextOutA:
    case kExtTextOutW:
      return Text(p, type, r);
    case kGradientFill:
      return GradientFill(p, r);
    default:
      return;  // comments, palettes, colour management and what we do not know
  }
}
