// The records of Windows metafiles. Parameters are 16-bit words, most of them in reverse order
// (y before x, bottom-right before top-left).
#include <cmath>

#include "platform/gdi/MetafileData.h"
#include "platform/gdi/MetafileDib.h"
#include "platform/gdi/MetafilePlayer.h"

namespace {

// Each value is compared with the low 16 bits of a record's type in PlayWmfRecord. Arc, Polys,
// Blits and Region get the same value again, to tell apart the records that share their code.
enum : uint16_t {
  kSaveDC = 0x001E,
  kCreatePalette = 0x00F7,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kRestoreDC = 0x0127,
  kInvertRegion = 0x012A,
  kPaintRegion = 0x012B,
  kSelectClipRegion = 0x012C,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDibCreatePatternBrush = 0x0142,
  kDeleteObject = 0x01F0,
  kCreatePatternBrush = 0x01F9,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kFillRegion = 0x0228,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kScaleWindowExt = 0x0410,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kCreateRegion = 0x06FF,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kDibStretchBlt = 0x0B41,
  kSetDibToDev = 0x0D33,
  kStretchDib = 0x0F43,
};

// left, top, right, bottom from the reversed words at offset
QRectF BoxAt(TMetaReader& r, size_t at) {
  // The words 50, 100, 10, 20 give the corners (20, 10) and (100, 50), so a box 80 wide and 40
  // high. Nothing is sorted here: a flipped box comes out with a negative width or height, and
  // callers that build a path normalize it.
  double b = r.I16(at), rt = r.I16(at + 2), t = r.I16(at + 4), l = r.I16(at + 6);
  return QRectF(QPointF(l, t), QPointF(rt, b));
}

QPointF PointAt(TMetaReader& r, size_t at) {  // x, y in file order
  return QPointF(r.I16(at), r.I16(at + 2));
}

bool Points(TMetaReader& r, size_t at, int64_t count, QPolygonF& out) {
  // The count comes from the file, so it is checked against the record at 4 bytes a point before
  // reserve allocates for it. Points are appended to out, so callers pass an empty polygon.
  if (count < 0 || !r.HasArray(at, uint64_t(count), 4)) return false;
  out.reserve(qsizetype(count));
  for (int64_t i = 0; i < count; i++) out << PointAt(r, at + size_t(i) * 4);
  return r.Ok();
}

QPainterPath Ellipse(const QRectF& box) {
  QPainterPath p;
  // Normalized because a metafile may give the corners in either order, which leaves BoxAt's
  // rectangle with a negative size.
  p.addEllipse(box.normalized());
  return p;
}

QPainterPath RoundRect(const QRectF& box, double w, double h) {
  QPainterPath p;
  // The record gives the full width and height of the corner ellipse while Qt wants radii, so a
  // corner 20 wide gets a radius of 10. The sign of the size has no meaning here and is dropped.
  p.addRoundedRect(box.normalized(), std::abs(w) / 2, std::abs(h) / 2);
  return p;
}

TPlayObject PenObject(TMetaReader& r) {
  TPlayObject o;
  o.kind = TPlayObject::Pen;
  o.pen.style = r.U16(0);
  // The width is a point of two words of which only x counts, so the colour starts at byte 6 and
  // the word at 4 is skipped.
  o.pen.width = std::abs(r.I16(2));
  o.pen.colour = ColourOf(r.U32(6));
  // Only the low four bits hold the line style; 5 is PS_NULL, a pen that draws nothing. The bits
  // above it stay in style.
  o.pen.null = (o.pen.style & 0x0F) == 5;
  return o;
}

TPlayObject BrushObject(TMetaReader& r) {
  TPlayObject o;
  o.kind = TPlayObject::Brush;
  uint16_t style = r.U16(0);
  o.brush.colour = ColourOf(r.U32(2));
  o.brush.hollow = style == 1;
  // The hatch word is read for hatched brushes (style 2) only, so the other styles do not depend
  // on its being there.
  if (style == 2) o.brush.hatch = r.U16(6);
  return o;
}

TPlayObject FontObject(TMetaReader& r) {
  TPlayObject o;
  o.kind = TPlayObject::Font;
  o.font.height = r.I16(0);
  o.font.escapement = r.I16(4);
  o.font.weight = r.I16(8);
  o.font.italic = r.U8(10), o.font.underline = r.U8(11), o.font.strikeOut = r.U8(12);
  size_t n = 0;
  // The face name may be cut short by the end of the record. The size test comes first because
  // Size() - 18 is unsigned and would wrap. A record of 24 bytes leaves room for 6 characters, and
  // the name ends at the first zero byte or at that limit, whichever comes first.
  const uint8_t* face = r.Size() > 18 ? r.Span(18, std::min<size_t>(32, r.Size() - 18)) : nullptr;
  size_t room = face ? std::min<size_t>(32, r.Size() - 18) : 0;
  while (n < room && face[n]) n++;
  if (face) o.font.face.assign(reinterpret_cast<const char*>(face), n);
  o.font.pitchAndFamily = r.U8(17);
  return o;
}

// a region object: a header of 11 words (the scan count at byte 10), then its scans: a count of x
// coordinates, top, bottom, the coordinates (left, right pairs) and the count again
TPlayObject RegionObject(TMetaReader& r) {
  TPlayObject o;
  o.kind = TPlayObject::Region;
  uint16_t scans = r.U16(10);
  size_t at = 22;
  QVector<QRect> rects;
  // The scan count is not trusted on its own: the loop also stops once a read has failed, and the
  // caller then drops the object.
  for (uint16_t i = 0; i < scans && r.Ok(); i++) {
    uint16_t count = r.U16(at);
    int16_t top = r.I16(at + 2), bottom = r.I16(at + 4);
    // A scan whose coordinates run past the record empties the whole region, so no half-read shape
    // is used.
    if (!r.HasArray(at + 6, count, 2)) {
      o.region = QRegion();
      return o;
    }
    // Coordinates are taken in pairs, and an odd one at the end is ignored.
    for (uint16_t k = 0; k + 1 < count; k += 2) {
      int16_t left = r.I16(at + 6 + k * 2), right = r.I16(at + 8 + k * 2);
      // Right and bottom are exclusive in the file, but a QRect built from two points includes
      // both, hence the - 1: left 10 and right 20 cover columns 10 to 19. Empty or reversed spans
      // are left out.
      if (right > left && bottom > top) rects << QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // Three words of head, the coordinates and the repeated count: a scan with 2 coordinates takes
    // 6 + 4 + 2 = 12 bytes.
    at += 6 + size_t(count) * 2 + 2;
  }
  o.region = UniteRects(rects);
  return o;
}

void Create(TMetafilePlayer& p, TPlayObject object) {
  // Creation records carry no index. The slot found here is the number that later select, delete
  // and region records use, so the order of creation matters. Without a free slot the object is
  // dropped.
  int slot = p.FreeSlot();
  if (slot >= 0) p.Store(size_t(slot), std::move(object));
}

void Arc(TMetafilePlayer& p, uint16_t function, TMetaReader& r) {
  // The end point comes before the start point, each with y first, and the box follows at byte 8.
  QPointF end(r.I16(2), r.I16(0)), start(r.I16(6), r.I16(4));
  QRectF box = BoxAt(r, 8);
  if (!r.Ok()) return;
  using K = TMetafilePlayer::ArcKind;
  // The three records have the same layout and differ only in how the curve is closed.
  p.Arc(function == kChord ? K::Chord : function == kPie ? K::Pie : K::Open, box, start, end);
}

void Text(TMetafilePlayer& p, TMetaReader& r, bool extended) {
  if (!extended) {
    int16_t count = r.I16(0);
    if (count < 0) return;
    // The string is padded to a whole word, and the position comes after it: 5 characters take 6
    // bytes, so y is at byte 8 and x at byte 10.
    size_t padded = (size_t(count) + 1) & ~size_t(1);
    const uint8_t* text = r.Span(2, size_t(count));
    QPointF at(r.I16(2 + padded + 2), r.I16(2 + padded));
    if (r.Ok()) p.Text(at, TextOf1252(text, size_t(count)), {}, 0, std::nullopt);
    return;
  }
  QPointF at(r.I16(2), r.I16(0));
  int16_t count = r.I16(4);
  uint16_t options = r.U16(6);
  size_t pos = 8;
  std::optional<QRectF> rect;
  // The box is present only when one of these options is set, and it moves the string from byte 8
  // to byte 16.
  if (options & 6) {  // ETO_OPAQUE, ETO_CLIPPED: a box in file order left, top, right, bottom
    rect = QRectF(QPointF(r.I16(8), r.I16(10)), QPointF(r.I16(12), r.I16(14)));
    pos = 16;
  }
  if (count < 0 || !r.Ok()) return;
  const uint8_t* text = r.Span(pos, size_t(count));
  if (!text) return;
  std::vector<double> dx;
  size_t dxAt = pos + ((size_t(count) + 1) & ~size_t(1));
  // The advances are optional. They are used only if the record has room for one per character;
  // otherwise dx stays empty. With 3 characters from byte 8 the padded string ends at 12, where
  // the advances begin.
  if (r.HasArray(dxAt, uint64_t(count), 2))
    for (int16_t i = 0; i < count; i++) dx.push_back(r.I16(dxAt + size_t(i) * 2));
  p.Text(at, TextOf1252(text, size_t(count)), dx, options, rect);
}

// a bitmap record: the packed bitmap from offset dib, source and destination in reversed words
void Bitmap(TMetafilePlayer& p, TMetaReader& r, uint32_t rop, size_t dib, QRectF src, QRectF dest,
            bool paletteIndices) {
  // The size is compared before the subtraction, which would wrap for a record shorter than its
  // fixed part. The Ok test below also covers the coordinates, since the caller read them from the
  // same reader.
  const uint8_t* info = r.Span(dib, r.Size() > dib ? r.Size() - dib : 0);
  if (!info || !r.Ok()) return;
  bool bottomUp = false;
  QImage image = DecodeDib(info, r.Size() - dib, nullptr, 0, paletteIndices, &bottomUp);
  // A source with neither width nor height stands for the whole bitmap, whose size is known only
  // after decoding.
  if (src.width() == 0 && src.height() == 0) src = QRectF(0, 0, image.width(), image.height());
  p.Blit(dest, image, DibSource(image, bottomUp, src.x(), src.y(), src.width(), src.height()), rop);
}

void Blits(TMetafilePlayer& p, uint16_t function, TMetaReader& r) {
  // Read for every record here, though in kSetDibToDev these bytes hold the colour usage and
  // another word; that case ignores the value and passes a constant.
  uint32_t rop = r.U32(0);
  auto rect = [&](size_t at) {  // height, width, y, x
    return QRectF(r.I16(at + 6), r.I16(at + 4), r.I16(at + 2), r.I16(at));
  };
  switch (function) {
    case kPatBlt:
      if (QRectF d = rect(4); r.Ok()) p.PatternBlit(d, rop);
      return;
    case kDibBitBlt:
      if (r.Size() == 18) {  // no bitmap: a pattern blit
        // Without a bitmap there is one more word before the destination, so it starts at 10
        // instead of 8; its four words then end at byte 18, the size tested above.
        if (QRectF d = rect(10); r.Ok()) p.PatternBlit(d, rop);
        return;
      }
      {
        QRectF d = rect(8);
        // The record has a single size, that of the destination, so the source takes it over and
        // nothing is scaled.
        QRectF s(r.I16(6), r.I16(4), d.width(), d.height());
        return Bitmap(p, r, rop, 16, s, d, false);
      }
    case kDibStretchBlt:
      if (r.Size() == 22) {
        // The short form again has an extra word before the destination: 14 + 8 = 22 bytes.
        if (QRectF d = rect(14); r.Ok()) p.PatternBlit(d, rop);
        return;
      }
      return Bitmap(p, r, rop, 20, rect(4), rect(12), false);
    case kStretchDib: {
      uint16_t usage = r.U16(4);
      return Bitmap(p, r, rop, 22, rect(6), rect(14), usage == 1);
    }
    case kSetDibToDev: {
      uint16_t usage = r.U16(0);
      QRectF d(r.I16(16), r.I16(14), r.I16(12), r.I16(10));
      QRectF s(r.I16(8), r.I16(6), d.width(), d.height());
      // This record has no raster operation. In the truth table of Rop3, the 0xCC in bits 16 to 23
      // sets exactly the entries where the source bit is 1, so the result is the source itself.
      return Bitmap(p, r, 0x00CC0020, 18, s, d, usage == 1);
    }
  }
}

void Region(TMetafilePlayer& p, uint16_t function, TMetaReader& r) {
  uint16_t index = r.U16(0);
  // The index comes from the file, so both its range and the kind of the object are checked before
  // the region is used.
  if (!r.Ok() || index >= p.objects.size() || p.objects[index].kind != TPlayObject::Region) return;
  const QRegion& region = p.objects[index].region;
  if (function == kInvertRegion) return p.InvertRegion(region);
  if (function == kPaintRegion) return p.FillRegion(region, p.s.brush);
  // Only a fill names its own brush, which is used without being selected. The other two records
  // have returned by now, as they need no second word; painting takes the brush of the current
  // state.
  uint16_t brush = r.U16(2);
  if (!r.Ok() || brush >= p.objects.size() || p.objects[brush].kind != TPlayObject::Brush) return;
  p.FillRegion(region, p.objects[brush].brush);
}

void Polys(TMetafilePlayer& p, uint16_t function, TMetaReader& r) {
  QPainterPath path;
  if (function == kPolyPolygon) {
    uint16_t n = r.U16(0);
    if (!r.HasArray(2, n, 2)) return;
    // The points of all figures follow the table of counts. With 2 figures they start at byte 6,
    // and if the first has 3 points the second starts at 18.
    size_t at = 2 + size_t(n) * 2;
    for (uint16_t i = 0; i < n; i++) {
      QPolygonF poly;
      if (!Points(r, at, r.U16(2 + i * 2), poly)) return;
      // The offset moves on before short figures are skipped, or the next figure would be read
      // from the wrong place.
      at += size_t(poly.size()) * 4;
      if (poly.size() < 2) continue;
      path.addPolygon(poly);
      path.closeSubpath();
    }
    // All figures go out as one path, so that overlaps and holes are filled together. A figure
    // that cannot be read ends the record before anything is drawn.
    return p.Shape(path);
  }
  QPolygonF poly;
  // The count is signed here, and Points refuses a negative one.
  if (!Points(r, 2, r.I16(0), poly) || poly.size() < 2) return;
  path.addPolygon(poly);
  if (function == kPolyline) return p.Lines(path);
  path.closeSubpath();
  p.Shape(path);
}

}  // namespace

void PlayWmfRecord(TMetafilePlayer& p, const TMetaRecord& record) {
  // Most cases read their values in the if's initializer and test r.Ok() afterwards, so a record
  // that is too short changes no state and draws nothing. New cases should keep that order.
  TMetaReader r = p.picture.Params(record);
  TPlayState& s = p.s;
  uint16_t function = uint16_t(record.type);
  switch (function) {
    case kSetBkMode:
      if (uint16_t v = r.U16(0); r.Ok()) s.bkMode = v;
      return;
    case kSetMapMode:
      if (uint16_t v = r.U16(0); r.Ok()) s.mapMode = v;
      return;
    case kSetRop2:
      if (uint16_t v = r.U16(0); r.Ok()) s.rop2 = v;
      return;
    case kSetPolyFillMode:
      if (uint16_t v = r.U16(0); r.Ok()) s.fillMode = v;
      return;
    case kSetTextAlign:
      if (uint16_t v = r.U16(0); r.Ok()) s.textAlign = v;
      return;
    case kSetBkColor:
      if (uint32_t v = r.U32(0); r.Ok()) s.bkColour = v;
      return;
    case kSetTextColor:
      if (uint32_t v = r.U32(0); r.Ok()) s.textColour = v;
      return;
    case kSetWindowOrg:
      if (QPointF o(r.I16(2), r.I16(0)); r.Ok()) s.windowOrg = o;
      return;
    case kSetWindowExt:
      // An extent of zero in either direction is ignored and the former one stays.
      if (QSizeF e(r.I16(2), r.I16(0)); r.Ok() && e.width() && e.height())
        s.windowExt = e, s.windowSet = true;
      return;
    case kOffsetWindowOrg:
      if (QPointF d(r.I16(2), r.I16(0)); r.Ok()) s.windowOrg += d;
      return;
    case kScaleWindowExt: {
      double yDen = r.I16(0), yNum = r.I16(2), xDen = r.I16(4), xNum = r.I16(6);
      // Zero denominators would divide by zero, and zero numerators would leave an extent of zero,
      // which kSetWindowExt refuses as well. A width of 1000 with xNum 1 and xDen 2 becomes 500.
      if (!r.Ok() || !xDen || !yDen || !xNum || !yNum) return;
      s.windowExt = QSizeF(s.windowExt.width() * xNum / xDen, s.windowExt.height() * yNum / yDen);
      return;
    }
    case kSaveDC:
      return p.Save();
    case kRestoreDC:
      if (int16_t v = r.I16(0); r.Ok()) p.Restore(v);
      return;
    case kMoveTo:
      if (QPointF q(r.I16(2), r.I16(0)); r.Ok()) p.MoveTo(q);
      return;
    case kLineTo:
      if (QPointF q(r.I16(2), r.I16(0)); r.Ok()) p.LineTo(q);
      return;
    case kRectangle:
      if (QRectF b = BoxAt(r, 0); r.Ok()) {
        QPainterPath path;
        path.addRect(b.normalized());
        p.Shape(path);
      }
      return;
    case kEllipse:
      if (QRectF b = BoxAt(r, 0); r.Ok()) p.Shape(Ellipse(b));
      return;
    case kRoundRect:
      // The corner size lies before the box, so once the box has been read these two words are
      // within the record too.
      if (QRectF b = BoxAt(r, 4); r.Ok()) p.Shape(RoundRect(b, r.I16(2), r.I16(0)));
      return;
    case kArc:
    case kPie:
    case kChord:
      return Arc(p, function, r);
    case kPolygon:
    case kPolyline:
    case kPolyPolygon:
      return Polys(p, function, r);
    case kCreatePenIndirect:
      if (TPlayObject o = PenObject(r); r.Ok()) Create(p, o);
      return;
    case kCreateBrushIndirect:
      if (TPlayObject o = BrushObject(r); r.Ok()) Create(p, o);
      return;
    case kCreateFontIndirect:
      if (TPlayObject o = FontObject(r); r.Ok()) Create(p, o);
      return;
    case kCreateRegion:
      if (TPlayObject o = RegionObject(r); r.Ok()) Create(p, o);
      return;
    case kDibCreatePatternBrush: {
      TPlayObject o;
      o.kind = TPlayObject::Brush;
      if (r.Size() > 4)
        o.brush.pattern = DecodeDib(r.Span(4, r.Size() - 4), r.Size() - 4, nullptr, 0, r.U16(2) == 1);
      // A bitmap that cannot be decoded still gives a brush, in gray. The object has to take its
      // slot, or the objects created after it would get other numbers than the file expects.
      if (o.brush.pattern.isNull()) o.brush.colour = Qt::gray;
      return Create(p, o);
    }
    case kCreatePatternBrush:
    case kCreatePalette: {
      TPlayObject o;
      // Neither record's content is read, but each takes a slot to keep the numbering. Kind Other
      // keeps a palette from being used as a brush or region.
      o.kind = function == kCreatePatternBrush ? TPlayObject::Brush : TPlayObject::Other;
      o.brush.colour = Qt::gray;
      return Create(p, o);
    }
    case kSelectObject:
      if (uint16_t i = r.U16(0); r.Ok()) p.SelectIndex(i);
      return;
    case kDeleteObject:
      if (uint16_t i = r.U16(0); r.Ok()) p.DeleteIndex(i);
      return;
    case kSelectClipRegion: {
      uint16_t i = r.U16(0);
      // An index that does not name a region removes the clip instead of being ignored; a record
      // without an index does nothing.
      if (r.Ok() && i < p.objects.size() && p.objects[i].kind == TPlayObject::Region)
        p.SelectIndex(i);
      else if (r.Ok())
        p.ResetClip();
      return;
    }
    case kIntersectClipRect:
    case kExcludeClipRect:
      if (QRectF b = BoxAt(r, 0); r.Ok()) {
        // The modes 1 and 4 are the values of RGN_AND and RGN_DIFF in GDI.
        p.ClipTo(p.LogicalRegion(b), function == kIntersectClipRect ? 1 : 4);
      }
      return;
    case kFillRegion:
    case kPaintRegion:
    case kInvertRegion:
      return Region(p, function, r);
    case kTextOut:
      return Text(p, r, false);
    case kExtTextOut:
      return Text(p, r, true);
    case kSetPixel:
      if (uint32_t c = r.U32(0); r.Ok()) {
        QPointF q(r.I16(6), r.I16(4));
        // The position is read after the first test, so it needs a test of its own.
        if (r.Ok()) p.SetPixel(q, c);
      }
      return;
    case kPatBlt:
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
    case kSetDibToDev:
      return Blits(p, function, r);
    default:
      return;  // escapes, palettes, viewport records and what we do not know
  }
}
