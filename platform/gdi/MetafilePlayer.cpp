/*
 * Replays the records of a parsed metafile onto a QPainter, keeping a GDI-style drawing state and
 * translating it into Qt calls. PlayMetafile turns the destination into pixels, builds a
 * TMetafilePlayer and runs it; Run passes each record to the handler of the picture's format,
 * which changes the state s or calls a drawing step. Shapes and lines go through ToTarget into
 * clamped target pixels, then either into path while a bracket is open or through Draw to the
 * painter; text, bitmaps, gradients and region fills bypass the path. Clip and path are held in
 * target pixels, so a later change of mapping does not move them. The painter holds its own copy
 * of the clip, so code that replaces s or s.clip must call ApplyClip afterwards.
 */
#include "platform/gdi/MetafilePlayer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "platform/gdi/DC.h"
#include "platform/gdi/DCPainter.h"
#include "platform/gdi/MetafileData.h"

namespace {

constexpr double kFar = 1e7;  // target coordinates are kept within this, far outside any buffer

// NaN and infinities become 0, since std::clamp would pass a NaN through and a later conversion to
// int would then be undefined.
double Clamp(double v) {
  return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0;
}

// Rounds the edges, not the size, so neighbouring rectangles that share an edge still meet without
// a gap. QRect's corner is inclusive, hence the -1: edges 10 and 20 give pixels 10 to 19, a width
// of 10.
QRect ToRect(const QRectF& r) {
  QPointF a(Clamp(r.left()), Clamp(r.top())), b(Clamp(r.right()), Clamp(r.bottom()));
  return QRect(QPoint(int(std::lround(a.x())), int(std::lround(a.y()))),
               QPoint(int(std::lround(b.x())) - 1, int(std::lround(b.y())) - 1))
      .normalized();
}

// Each rectangle becomes the upright bounding box of its mapped form. After rotation or rounding
// these boxes may overlap, which UniteRects accepts.
QRegion MapRegion(const QRegion& logical, const QTransform& t) {
  QVector<QRect> rects;
  for (const QRect& r : logical) rects << ToRect(t.mapRect(QRectF(r)));
  return UniteRects(rects);
}

// the rectangle from the target's frame: an enhanced picture's frame in reference-device pixels
QRectF EmfFrame(const TMetafileData& m) {
  // The frame is in hundredths of a millimetre, so pixels per millimetre are divided by 100. A
  // device of 1920 pixels over 480 mm gives 0.04, and a frame edge at 5000 lands on pixel 200. An
  // unknown device size gives 0, which empties the frame and leads to the fallback below.
  double sx = m.deviceMillimetres.cx > 0 ? double(m.devicePixels.cx) / m.deviceMillimetres.cx / 100 : 0;
  double sy = m.deviceMillimetres.cy > 0 ? double(m.devicePixels.cy) / m.deviceMillimetres.cy / 100 : 0;
  QRectF frame(QPointF(m.frame.left * sx, m.frame.top * sy),
               QPointF(m.frame.right * sx, m.frame.bottom * sy));
  if (frame.width() > 0 && frame.height() > 0) return frame;
  // Without a usable frame the picture's bounds serve instead.
  return QRectF(QPointF(m.bounds.left, m.bounds.top), QPointF(m.bounds.right, m.bounds.bottom));
}

// Maps from's left and top edges onto to's, with a scale per axis; negative widths or heights are
// allowed and mirror the result. From 0..100 to 50..250 gives a scale of 2 and an offset of 50. An
// empty source gives the identity rather than a division by zero.
QTransform RectToRect(const QRectF& from, const QRectF& to) {
  if (from.width() == 0 || from.height() == 0) return QTransform();
  double sx = to.width() / from.width(), sy = to.height() / from.height();
  return QTransform(sx, 0, 0, sy, to.left() - from.left() * sx, to.top() - from.top() * sy);
}

// metric mapping modes: logical units per millimetre, y upwards
double UnitsMm(int mode) {
  // The values are the length of one logical unit in millimetres: in mode 5 a unit is a thousandth
  // of an inch, 0.0254 mm. Zero means the mode has no fixed physical size, and Page then keeps a
  // scale of 1.
  switch (mode) {
    case 2:
      return 0.1;  // MM_LOMETRIC
    case 3:
      return 0.01;  // MM_HIMETRIC
    case 4:
      return 0.254;  // MM_LOENGLISH
    case 5:
      return 0.0254;  // MM_HIENGLISH
    case 6:
      return 25.4 / 1440;  // MM_TWIPS
    default:
      return 0;
  }
}

// Continues the figure of path with piece (its first point joined by a line). QPainterPath's own
// connectPath moves the figure's start to the piece's, so closing the figure would go wrong.
void Extend(QPainterPath& path, const QPainterPath& piece) {
  for (int i = 0; i < piece.elementCount(); i++) {
    QPainterPath::Element e = piece.elementAt(i);
    if (e.isMoveTo()) {
      if (path.elementCount() == 0)
        path.moveTo(e);
      else if (path.currentPosition() != QPointF(e))
        path.lineTo(e);
    } else if (e.isLineTo()) {
      path.lineTo(e);
    } else if (e.isCurveTo() && i + 2 < piece.elementCount()) {
      // A cubic takes three elements, the curve element and two data elements after it, so the
      // index skips the two just used.
      path.cubicTo(e, piece.elementAt(i + 1), piece.elementAt(i + 2));
      i += 2;
    }
  }
}

}  // namespace

QRegion UniteRects(const QVector<QRect>& rects) {
  // pairwise, so many rectangles cost n log n rather than n squared
  std::vector<QRegion> parts(rects.begin(), rects.end());
  while (parts.size() > 1) {
    std::vector<QRegion> next;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) next.push_back(parts[i] | parts[i + 1]);
    // An odd region out is carried to the next round unchanged: five parts become three, then two,
    // then one.
    if (parts.size() % 2) next.push_back(parts.back());
    parts.swap(next);
  }
  return parts.empty() ? QRegion() : parts[0];
}

QColor ColourOf(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Only bytes 0x80 to 0x9F need the table; elsewhere the code page and Unicode have the same
// values. The table's five unassigned positions map to the control character of the same value, so
// the result has one character for each byte.
QString TextOf1252(const uint8_t* bytes, size_t size) {
  static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  out.reserve(qsizetype(size));
  for (size_t i = 0; i < size; i++) {
    uint8_t b = bytes[i];
    out.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
  }
  return out;
}

TMetafilePlayer::TMetafilePlayer(const TMetafileData& m, QPainter& painter, const QRectF& target)
    : picture(m), p_(painter), target_(target) {
  // The table gets its size here and Store never enlarges it, so an index beyond the declared
  // count is refused rather than allocated.
  objects.resize(m.objectCount);
  // For a Windows metafile fit_ stays the identity, because Page already maps straight into the
  // target.
  if (m.kind == TMetafileKind::Enhanced) fit_ = RectToRect(EmfFrame(m), target);
  // Taken before any record runs, so that ApplyClip can confine all later clips to the caller's
  // area.
  if (p_.hasClipping()) callerClip_ = p_.clipRegion();
}

void TMetafilePlayer::Run() {
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  bool enhanced = picture.kind == TMetafileKind::Enhanced;
  for (const TMetaRecord& r : picture.records) enhanced ? PlayEmfRecord(*this, r) : PlayWmfRecord(*this, r);
}

// --- objects and state

int TMetafilePlayer::FreeSlot() const {
  for (size_t i = 0; i < objects.size(); i++)
    if (objects[i].kind == TPlayObject::Empty) return int(i);
  return -1;
}

// Replaces whatever the slot held. Select copies an object's values into s, so a pen or brush
// already in use is not affected by this or by DeleteIndex.
bool TMetafilePlayer::Store(size_t index, TPlayObject object) {
  if (index >= objects.size()) return false;
  objects[index] = std::move(object);
  return true;
}

void TMetafilePlayer::Select(const TPlayObject& o) {
  switch (o.kind) {
    case TPlayObject::Pen:
      s.pen = o.pen;
      break;
    case TPlayObject::Brush:
      s.brush = o.brush;
      break;
    case TPlayObject::Font:
      s.font = o.font;
      break;
    case TPlayObject::Region:
      // Mode 5 replaces the clip. The region is mapped with the mapping in force at the moment of
      // selection and stays fixed in target pixels after that.
      ClipTo(MapRegion(o.region, Total()), 5);
      break;
    default:
      break;
  }
}

// An empty slot counts as a failure and leaves the selection as it was.
bool TMetafilePlayer::SelectIndex(size_t index) {
  if (index >= objects.size() || objects[index].kind == TPlayObject::Empty) return false;
  Select(objects[index]);
  return true;
}

bool TMetafilePlayer::DeleteIndex(size_t index) {
  if (index >= objects.size()) return false;
  objects[index] = TPlayObject();
  return true;
}

void TMetafilePlayer::SelectStock(uint32_t stock) {
  static const int greys[5] = {255, 192, 128, 64, 0};
  // Numbers 0 to 4 are solid greys from white to black, and 5 is the hollow brush. A number
  // outside the three ranges tested here changes nothing.
  if (stock <= 5) {  // WHITE_BRUSH .. NULL_BRUSH
    s.brush = TPlayBrush();
    s.brush.hollow = stock == 5;
    if (stock < 5) s.brush.colour = QColor(greys[stock], greys[stock], greys[stock]);
  } else if (stock <= 8) {  // WHITE_PEN, BLACK_PEN, NULL_PEN
    s.pen = TPlayPen();
    s.pen.null = stock == 8;
    s.pen.colour = stock == 6 ? Qt::white : Qt::black;
  } else if (stock >= 10 && stock <= 17) {
    // The stock fonts all become the default font, whose height of 0 makes Text use 16 pixels.
    s.font = TPlayFont();
  }
}

void TMetafilePlayer::Save() {
  // The limit keeps a file with endless save records from using up memory.
  if (saved_.size() < 4096) saved_.push_back(s);
}

void TMetafilePlayer::Restore(int32_t which) {
  int64_t n = int64_t(saved_.size());
  // With three states saved, -1 gives index 2, the latest, and an absolute level of 2 gives index
  // 1. Zero and levels that do not exist are ignored.
  int64_t keep = which < 0 ? n + which : int64_t(which) - 1;  // relative, or the absolute level
  if (which == 0 || keep < 0 || keep >= n) return;
  s = saved_[size_t(keep)];
  // The restored level and those above it are dropped, so the same level cannot be restored twice.
  saved_.resize(size_t(keep));
  // The state carries its own clip, but the painter still has the one set before the restore.
  ApplyClip();
}

// Gives logical units to target pixels for a Windows metafile, but only logical units to
// reference-device pixels for an enhanced one; Total adds the rest.
QTransform TMetafilePlayer::Page() const {
  if (picture.kind != TMetafileKind::Enhanced) {
    // The window as a whole fills the target, whatever the map mode. A negative extent turns the
    // axis round through RectToRect.
    if (s.windowSet) return RectToRect(QRectF(s.windowOrg, s.windowExt), target_);
    if (!picture.bounds.IsEmpty())
      return RectToRect(QRectF(QPointF(picture.bounds.left, picture.bounds.top),
                               QPointF(picture.bounds.right, picture.bounds.bottom)),
                        target_);
    // With neither window nor bounds, one unit is one pixel, counted from the target's top left
    // corner.
    return QTransform::fromTranslate(target_.left(), target_.top());
  }
  double sx = 1, sy = 1;
  if (s.mapMode == 7 || s.mapMode == 8) {  // isotropic, anisotropic
    sx = s.windowExt.width() ? s.viewportExt.width() / s.windowExt.width() : 1;
    sy = s.windowExt.height() ? s.viewportExt.height() / s.windowExt.height() : 1;
    if (s.mapMode == 7) {
      // Isotropic mapping uses the smaller scale on both axes while each keeps its own direction.
      // A viewport of 200 by -100 over a window of 100 by 100 gives 2 and -1, which become 1 and
      // -1.
      double m = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(m, sx), sy = std::copysign(m, sy);
    }
  } else if (double mm = UnitsMm(s.mapMode)) {
    const TMetafileData& d = picture;
    double pxmmX = d.deviceMillimetres.cx > 0 ? double(d.devicePixels.cx) / d.deviceMillimetres.cx : 1;
    double pxmmY = d.deviceMillimetres.cy > 0 ? double(d.devicePixels.cy) / d.deviceMillimetres.cy : 1;
    // The minus sign makes y grow upwards. In mode 2 on a device with 4 pixels per millimetre a
    // unit is 0.4 pixels wide.
    sx = mm * pxmmX, sy = -mm * pxmmY;
  }
  // The offsets put the window origin exactly on the viewport origin.
  return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                    s.viewportOrg.y() - s.windowOrg.y() * sy);
}

QTransform TMetafilePlayer::Total() const {
  if (picture.kind != TMetafileKind::Enhanced) return Page();
  // QTransform products apply from left to right: world first, then page to device pixels, then
  // the fit into the target. Another order would scale the translations wrongly.
  return s.world * Page() * fit_;
}

// The square root of the area factor, so it also holds under rotation: scales of 2 and 8 give 4.
// Pen widths use it.
double TMetafilePlayer::Scale() const {
  QTransform t = Total();
  return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

// --- clip

QRegion TMetafilePlayer::Everything() const {
  return QRegion(QRect(QPoint(-int(kFar), -int(kFar)), QPoint(int(kFar), int(kFar))));
}

// Combines r with the picture's own clip only; the caller's clip comes in afterwards, in
// ApplyClip, so no mode can draw outside it.
void TMetafilePlayer::ClipTo(const QRegion& r, int mode) {
  // No clip means no limit, so it takes part as a region covering the whole clamped coordinate
  // range. This is what lets XOR and DIFF cut a hole in an unclipped target.
  QRegion current = s.clip ? *s.clip : Everything();
  switch (mode) {
    case 1:
      s.clip = current & r;
      break;
    case 2:
      s.clip = s.clip ? current | r : Everything();
      break;
    case 3:
      s.clip = current ^ r;
      break;
    case 4:
      s.clip = current - r;
      break;
    case 5:
      s.clip = r;
      break;
    default:
      return;
  }
  ApplyClip();
}

void TMetafilePlayer::ResetClip() {
  s.clip.reset();
  ApplyClip();
}

void TMetafilePlayer::ApplyClip() {
  if (s.clip)
    p_.setClipRegion(callerClip_ ? *s.clip & *callerClip_ : *s.clip);
  else if (callerClip_)
    p_.setClipRegion(*callerClip_);
  else
    p_.setClipping(false);
}

// --- drawing

void TMetafilePlayer::ApplyRop(int rop2) {
  // Modes 1, 11 and 16 are not handled here: Draw returns early for 11, and for 1 and 16 it paints
  // in plain black or white. A mode with no case of its own is drawn as a plain copy.
  switch (rop2) {
    case 6:
      p_.setCompositionMode(QPainter::RasterOp_NotDestination);
      break;  // R2_NOT
    case 7:
      p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;  // R2_XORPEN
    case 9:
      p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      break;  // R2_MASKPEN
    case 15:
      p_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      break;  // R2_MERGEPEN
    case 4:
      p_.setCompositionMode(QPainter::RasterOp_NotSource);
      break;  // R2_NOTCOPYPEN
    default:
      p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
  }
}

QPen TMetafilePlayer::TargetPen() const {
  QPen pen(s.rop2 == 1 ? QColor(Qt::black) : s.rop2 == 16 ? QColor(Qt::white) : s.pen.colour);
  // A given width is scaled but never falls below one pixel, so thin lines survive a strong
  // reduction. Width 0 becomes a cosmetic pen, one pixel wide at any scale.
  double width = s.pen.width > 0 ? std::clamp(s.pen.width * Scale(), 1.0, 4096.0) : 0;
  pen.setWidthF(width);
  pen.setCosmetic(width == 0);
  switch (s.pen.style & 0x0F) {
    case 1:
      pen.setStyle(Qt::DashLine);
      break;
    case 2:
      pen.setStyle(Qt::DotLine);
      break;
    case 3:
      pen.setStyle(Qt::DashDotLine);
      break;
    case 4:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    case 7: {  // PS_USERSTYLE, in units of the pen's width
      QList<qreal> pattern;
      // Qt counts dashes in pen widths. A pen of width 0 is one pixel wide, which is 1 / Scale()
      // in logical units: at a scale of 2 a dash of 10 becomes 10 / 0.5 = 20 widths, thus 20
      // pixels.
      double unit = s.pen.width > 0 ? s.pen.width : 1 / std::max(Scale(), 1e-9);
      for (double d : s.pen.dashes) pattern << std::max(d / unit, 0.01);
      // Qt expects dash and gap in pairs, so an odd list repeats its last entry.
      if (pattern.size() % 2) pattern << pattern.back();
      if (!pattern.isEmpty()) pen.setDashPattern(pattern);
      break;
    }
    default:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  switch (s.pen.style & 0x0F00) {
    case 0x100:
      pen.setCapStyle(Qt::SquareCap);
      break;
    case 0x200:
      pen.setCapStyle(Qt::FlatCap);
      break;
    default:
      pen.setCapStyle(Qt::RoundCap);
      break;
  }
  switch (s.pen.style & 0xF000) {
    case 0x1000:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
    case 0x2000:
      pen.setJoinStyle(Qt::MiterJoin);
      break;
    default:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
  }
  // GDI limits the whole length of the miter, Qt the distance from the join point, hence the half:
  // the default of 10 becomes 5.
  pen.setMiterLimit(std::clamp(s.miterLimit / 2, 0.5, 50.0));
  return pen;
}

// A pattern image wins over hatch and colour, and a hatch number above 5 falls back to solid.
QBrush TMetafilePlayer::TargetBrush(const TPlayBrush& b) const {
  if (!b.pattern.isNull()) return QBrush(b.pattern);
  if (b.hatch < 0) return QBrush(b.colour);
  static const Qt::BrushStyle hatches[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                            Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(b.colour, b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
}

// Takes a path already in target pixels, fills first and strokes on top, so the outline stays
// visible. The fill rule is read from the state now, not when the path was built.
void TMetafilePlayer::Draw(const QPainterPath& target, bool fill, bool stroke) {
  if (s.rop2 == 11) return;  // R2_NOP
  QPainterPath shape = target;
  shape.setFillRule(s.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  ApplyRop(s.rop2);
  if (fill && !s.brush.hollow) {
    // Qt leaves the space between hatch lines untouched, so in opaque mode the background colour
    // goes underneath first.
    if (s.brush.hatch >= 0 && s.bkMode == 2) p_.fillPath(shape, ColourOf(s.bkColour));
    QBrush brush = TargetBrush(s.brush);
    if (s.rop2 == 1 || s.rop2 == 16) brush = QBrush(s.rop2 == 1 ? Qt::black : Qt::white);
    p_.fillPath(shape, brush);
  }
  if (stroke && !s.pen.null && (s.pen.style & 0x0F) != 5) {
    QPen pen = TargetPen();
    // The same for dashes: a solid line in the background colour fills the gaps before the dashed
    // line is drawn over it.
    if (pen.style() != Qt::SolidLine && s.bkMode == 2) {
      QPen gaps = pen;
      gaps.setStyle(Qt::SolidLine);
      gaps.setColor(ColourOf(s.bkColour));
      p_.strokePath(shape, gaps);
    }
    p_.strokePath(shape, pen);
  }
  // The steps that paint directly, such as SetPixel and Gradient, set no mode of their own and
  // rely on this reset.
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPainterPath TMetafilePlayer::ToTarget(const QPainterPath& logical) const {
  QPainterPath target = Total().map(logical);
  for (int i = 0; i < target.elementCount(); i++) {
    QPainterPath::Element e = target.elementAt(i);
    // Points are clamped after mapping, because a moderate logical value can grow huge through the
    // scale. Control points of curves are elements too, so they are covered.
    if (std::abs(e.x) > kFar || std::abs(e.y) > kFar || !std::isfinite(e.x) || !std::isfinite(e.y))
      target.setElementPositionAt(i, Clamp(e.x), Clamp(e.y));
  }
  return target;
}

QRegion TMetafilePlayer::LogicalRegion(const QRectF& logical) const {
  return QRegion(ToRect(Total().mapRect(logical.normalized())));
}

// Device units have already passed world and page, so only the last step, fit_, applies.
QRegion TMetafilePlayer::DeviceRegion(const QRegion& device) const {
  return MapRegion(device, fit_);
}

// Inside a bracket the shape is added as a separate figure, already mapped, so later mapping
// changes do not touch it. The current position stays as it was.
void TMetafilePlayer::Shape(const QPainterPath& logical) {
  QPainterPath target = ToTarget(logical);
  if (pathOpen) {
    path.addPath(target);
    return;
  }
  Draw(target, true, true);
}

void TMetafilePlayer::Continue(const QPainterPath& logical) {
  QPainterPath target = ToTarget(logical);
  if (pathOpen) {
    // Extend, not addPath, so that the piece continues the open figure and CloseFigure returns to
    // that figure's real start.
    Extend(path, target);
  } else {
    Draw(target, false, true);
  }
  // The position is kept in logical units and moves whether or not a path is open; an empty piece
  // leaves it alone.
  if (logical.elementCount()) s.position = logical.currentPosition();
}

void TMetafilePlayer::Lines(const QPainterPath& logical) {
  QPainterPath target = ToTarget(logical);
  if (pathOpen) {
    path.addPath(target);
    return;
  }
  Draw(target, false, true);
}

void TMetafilePlayer::MoveTo(const QPointF& logical) {
  s.position = logical;
  if (pathOpen) path.moveTo(ToTarget(QPainterPath(logical)).currentPosition());
}

void TMetafilePlayer::LineTo(const QPointF& logical) {
  QPainterPath line(s.position);
  line.lineTo(logical);
  Continue(line);
}

void TMetafilePlayer::Arc(ArcKind kind, const QRectF& box, const QPointF& start, const QPointF& end) {
  QRectF b = box.normalized();
  QPointF c = b.center();
  double rx = b.width() / 2, ry = b.height() / 2;
  // An ellipse without width or height draws nothing, which also protects the divisions in angle.
  if (rx <= 0 || ry <= 0) return;
  auto angle = [&](QPointF q) {
    // Dividing by the radii turns the ray's direction into the ellipse's own parameter, which
    // arcTo expects. The sign of y is reversed because Qt's angles run counter-clockwise while y
    // points down.
    return std::atan2(-(q.y() - c.y()) / ry, (q.x() - c.x()) / rx) * 180 / M_PI;
  };
  double a0 = angle(start), sweep = angle(end) - a0;
  // Brings the sweep into the wanted direction. From 90 to 0 degrees the difference is -90, kept
  // when clockwise and made 270 otherwise. Equal angles give a full turn, not an empty arc.
  if (s.arcClockwise) {
    if (sweep >= 0) sweep -= 360;
  } else if (sweep <= 0) {
    sweep += 360;
  }
  QPainterPath lead;
  // Used only to find the point where the arc begins.
  lead.arcMoveTo(b, a0);
  QPainterPath path;
  if (kind == ArcKind::ArcTo || kind == ArcKind::Pie) {
    // A pie starts at the centre and ArcTo at the current position, each followed by a line to the
    // arc's start.
    path.moveTo(kind == ArcKind::Pie ? c : s.position);
    path.lineTo(lead.currentPosition());
  } else {
    path.moveTo(lead.currentPosition());
  }
  path.arcTo(b, a0, sweep);
  switch (kind) {
    case ArcKind::ArcTo:
      return Continue(path);
    case ArcKind::Open:
      return Lines(path);
    default:
      // For a chord this adds the straight line between the arc's ends, for a pie the line back to
      // the centre.
      path.closeSubpath();
      return Shape(path);
  }
}

void TMetafilePlayer::FillRegion(const QRegion& logical, const TPlayBrush& brush) {
  TPlayBrush keep = s.brush;
  // Draw takes its brush from the state, so the given one is put there for the call and the
  // selected one returned afterwards.
  s.brush = brush;
  QPainterPath target;
  target.addRegion(MapRegion(logical, Total()));
  Draw(target, true, false);
  s.brush = keep;
}

void TMetafilePlayer::InvertRegion(const QRegion& logical) {
  p_.setCompositionMode(QPainter::RasterOp_NotDestination);
  // A QRegion's rectangles do not overlap, so each pixel is inverted exactly once; inverting twice
  // would restore it. The black is irrelevant, as this mode ignores the source.
  for (const QRect& r : MapRegion(logical, Total())) p_.fillRect(r, Qt::black);
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMetafilePlayer::SetPixel(const QPointF& logical, COLORREF colour) {
  QPointF t = Total().map(logical);
  // Floor picks the pixel that contains the point, on the negative side as well: 2.7 gives 2 and
  // -0.3 gives -1. One pixel is painted at any scale.
  p_.fillRect(QRect(int(std::floor(Clamp(t.x()))), int(std::floor(Clamp(t.y()))), 1, 1), ColourOf(colour));
}

void TMetafilePlayer::Text(const QPointF& logical, const QString& text, const std::vector<double>& dx,
                           uint32_t options, const std::optional<QRectF>& rect) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;  // no fonts without one
  QTransform t = Total();
  // Lengths of the mapped unit vectors, so a rotated or mirrored mapping still gives positive
  // sizes.
  double vScale = std::hypot(t.m21(), t.m22()), hScale = std::hypot(t.m11(), t.m12());
  QFont font(s.font.face.isEmpty() ? QStringLiteral("Liberation Sans") : s.font.face);
  double height = s.font.height ? std::abs(double(s.font.height)) * vScale : 16;
  if (!std::isfinite(height) || !std::isfinite(hScale)) return;
  font.setPixelSize(int(std::lround(std::clamp(height, 1.0, 2048.0))));
  font.setWeight(QFont::Weight(std::clamp(s.font.weight ? s.font.weight : 400, 1, 1000)));
  font.setItalic(s.font.italic);
  font.setUnderline(s.font.underline);
  font.setStrikeOut(s.font.strikeOut);
  font.setStyleStrategy(QFont::NoAntialias);
  // The pixel size covers the characters without the internal leading, so it is reduced in
  // proportion: for a wanted cell of 20 whose font measures 24, 20 * 20 / 24 rounds to 17.
  if (s.font.height > 0) {  // a cell height: ascent and descent together
    QFontMetricsF fm(font);
    if (fm.height() > 0)
      font.setPixelSize(int(std::lround(std::clamp(height * height / fm.height(), 1.0, 2048.0))));
  }
  QFontMetricsF fm(font);
  // With this bit set, the text starts at the current position and the point passed in is ignored.
  bool updateCp = s.textAlign & 1;
  QPointF origin = updateCp ? s.position : logical;
  QPointF at = t.map(origin);

  if (rect && (options & 2)) {  // ETO_OPAQUE
    p_.fillRect(ToRect(t.mapRect(*rect)), ColourOf(s.bkColour));
  }
  double width = 0;
  std::vector<double> advance;
  if (!dx.empty()) {
    // Each entry holds a character's offset from the start, in pixels. Spacings 5, 6, 7 at a scale
    // of 2 give offsets 0, 10, 22 and a width of 36; characters beyond the end of dx add nothing.
    for (size_t i = 0; i < size_t(text.size()); i++) {
      advance.push_back(width);
      width += (i < dx.size() ? dx[i] : 0) * hScale;
    }
  } else {
    width = fm.horizontalAdvance(text);
  }
  double x = 0, y = 0;
  switch (s.textAlign & 6) {
    case 2:
      x = -width;
      break;  // TA_RIGHT
    case 6:
      x = -width / 2;
      break;  // TA_CENTER
  }
  // y is the offset from the reference point to the baseline drawText needs. Baseline alignment,
  // 24, has no case because its offset is 0.
  switch (s.textAlign & 24) {
    case 0:
      y = fm.ascent();
      break;  // TA_TOP
    case 8:
      y = -fm.descent();
      break;  // TA_BOTTOM
  }
  p_.save();
  // The clip must be set before the translation and rotation below, since the rectangle is in
  // target pixels.
  if (rect && (options & 4)) p_.setClipRect(ToRect(t.mapRect(*rect)), Qt::IntersectClip);  // ETO_CLIPPED
  p_.translate(Clamp(at.x()), Clamp(at.y()));
  // Escapement is in tenths of a degree counter-clockwise and Qt turns clockwise: 900 becomes -90.
  if (s.font.escapement) p_.rotate(-s.font.escapement / 10.0);
  // Skipped when the opaque rectangle has already laid down the background.
  if (s.bkMode == 2 && !(rect && (options & 2)))
    p_.fillRect(QRectF(x, y - fm.ascent(), width, fm.height()), ColourOf(s.bkColour));
  p_.setFont(font);
  p_.setPen(ColourOf(s.textColour));
  if (advance.empty()) {
    p_.drawText(QPointF(x, y), text);
  } else {
    for (qsizetype i = 0; i < text.size(); i++)
      p_.drawText(QPointF(x + advance[size_t(i)], y), QString(text[i]));
  }
  p_.restore();
  // The width is in pixels and the position in logical units, hence the division and the test for
  // zero.
  if (updateCp && hScale > 0) s.position = origin + QPointF(width / hScale, 0);
}

void TMetafilePlayer::Blit(const QRectF& dest, const QImage& image, const QRectF& src, uint32_t rop) {
  if (image.isNull()) return;
  QTransform t = Total();
  QPointF a = t.map(dest.topLeft()), b = t.map(dest.bottomRight());
  QRect from = src.normalized().toAlignedRect() & image.rect();
  if (from.isEmpty()) return;
  // Mirrored only when exactly one of target and source runs backwards; two reversals cancel out.
  // The image itself is flipped because drawImage below receives a normalized rectangle.
  bool flipX = (b.x() < a.x()) != (src.width() < 0), flipY = (b.y() < a.y()) != (src.height() < 0);
  QImage part = image.copy(from).mirrored(flipX, flipY);
  QRectF to = QRectF(QPointF(Clamp(a.x()), Clamp(a.y())), QPointF(Clamp(b.x()), Clamp(b.y()))).normalized();
  // Bits 16 to 23 of a raster operation hold its truth table index, which alone decides the
  // result. Codes without a case are drawn as a plain copy.
  switch ((rop >> 16) & 0xFF) {
    case 0x88:
      p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      break;  // SRCAND
    case 0xEE:
      p_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      break;  // SRCPAINT
    case 0x66:
      p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;  // SRCINVERT
    case 0x33:
      // Works on the copied part, so the caller's image keeps its colours.
      part.invertPixels();
      break;  // NOTSRCCOPY
    case 0xAA:
      return;  // the target kept
    default:
      break;
  }
  p_.drawImage(to, part);
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// For operations that need no source bitmap. Black, white and inversion ignore the brush; the
// others paint with the selected one, and a hollow brush then leaves the target as it is.
void TMetafilePlayer::PatternBlit(const QRectF& dest, uint32_t rop) {
  QRect to = ToRect(Total().mapRect(dest));
  switch ((rop >> 16) & 0xFF) {
    case 0x00:
      p_.fillRect(to, Qt::black);
      break;  // BLACKNESS
    case 0xFF:
      p_.fillRect(to, Qt::white);
      break;    // WHITENESS
    case 0x55:  // DSTINVERT
      p_.setCompositionMode(QPainter::RasterOp_NotDestination);
      p_.fillRect(to, Qt::black);
      break;
    case 0x5A:  // PATINVERT
      p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      if (!s.brush.hollow) p_.fillRect(to, TargetBrush(s.brush));
      break;
    case 0xAA:
      break;
    default:
      if (!s.brush.hollow) p_.fillRect(to, TargetBrush(s.brush));
      break;
  }
  p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMetafilePlayer::Gradient(const QRectF& logical, const QColor& from, const QColor& to, bool down) {
  QRectF box = logical.normalized();
  QPointF a = Total().map(box.topLeft()), b = Total().map(down ? box.bottomLeft() : box.topRight());
  // The ramp's ends are mapped like the box, because the path it fills is in target pixels. Only
  // one axis differs between them, which gives the direction.
  QLinearGradient ramp(QPointF(Clamp(a.x()), Clamp(a.y())), QPointF(Clamp(b.x()), Clamp(b.y())));
  ramp.setColorAt(0, from);
  ramp.setColorAt(1, to);
  QPainterPath target = ToTarget([&] {
    QPainterPath path;
    path.addRect(box);
    return path;
  }());
  p_.fillPath(target, ramp);
}

void TMetafilePlayer::Triangle(const std::array<QPointF, 3>& logical, const std::array<QColor, 3>& colours) {
  QPainterPath path(logical[0]);
  path.lineTo(logical[1]);
  path.lineTo(logical[2]);
  path.closeSubpath();
  int red = 0, green = 0, blue = 0;
  // The mean is taken per channel: reds of 255, 0 and 0 give 85.
  for (const QColor& c : colours) red += c.red(), green += c.green(), blue += c.blue();
  p_.fillPath(ToTarget(path), QColor(red / 3, green / 3, blue / 3));
}

// --- paths

void TMetafilePlayer::BeginPath() {
  pathOpen = true;
  path = QPainterPath();
}

void TMetafilePlayer::CloseFigure() {
  if (pathOpen) path.closeSubpath();
}

// Works only on a finished bracket, so EndPath must come first. The path is used up, and a second
// call draws nothing.
void TMetafilePlayer::FillPath(bool fill, bool stroke) {
  if (pathOpen) return;
  Draw(path, fill, stroke);
  path = QPainterPath();
}

void TMetafilePlayer::ClipPath(int mode) {
  if (pathOpen) return;
  QPainterPath shape = path;
  shape.setFillRule(s.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  // The region is in target pixels like the clip, so no mapping is applied again.
  ClipTo(PathRegion(shape), mode);
  path = QPainterPath();
}

// The pixels of the target that a path covers, row by row (QRegion's own polygon form loses
// memory on some far-out polygons).
QRegion TMetafilePlayer::PathRegion(const QPainterPath& target) const {
  // Limited to the device's area, so a far-out path cannot ask for a huge mask. A path wholly
  // outside gives an empty region.
  QRect bounds = ToRect(target.boundingRect()) & QRect(0, 0, p_.device()->width(), p_.device()->height());
  if (bounds.isEmpty()) return QRegion();
  QImage mask(bounds.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  {
    // The inner block ends this painter before the mask is read.
    QPainter mp(&mask);
    mp.translate(-bounds.left(), -bounds.top());
    mp.fillPath(target, Qt::white);
  }
  QVector<QRect> rows;
  for (int y = 0; y < mask.height(); y++) {
    const uchar* line = mask.constScanLine(y);
    for (int x = 0; x < mask.width();) {
      if (!line[x]) {
        x++;
        continue;
      }
      // Collects a run of covered pixels as a rectangle one pixel high: columns 3 to 6 give start
      // 3 and width 4.
      int start = x;
      while (x < mask.width() && line[x]) x++;
      rows << QRect(bounds.left() + start, bounds.top() + y, x - start, 1);
    }
  }
  QRegion region;
  // setRects needs rectangles sorted by row and then by column, without overlap, which the scan
  // order provides.
  region.setRects(rows.constData(), int(rows.size()));  // in bands already
  return region;
}

void TMetafilePlayer::WidenPath() {
  if (pathOpen) return;
  // TargetPen is already scaled to pixels, as is the path. The outline replaces the path and waits
  // for a later FillPath or ClipPath.
  QPainterPathStroker stroker(TargetPen());
  path = stroker.createStroke(path);
}

void TMetafilePlayer::AbortPath() {
  pathOpen = false;
  path = QPainterPath();
}

// --- the entry

// The target rectangle goes through the context's mapping; the picture then draws in the
// context's pixels, within its clipping, through a painter of its own. The context's state is
// never changed, and the picture's objects live in the player, so nothing of them outlives it.
bool PlayMetafile(const TMetafileData& picture, TDC& dc, const TRect& rect) {
  if (rect.IsEmpty() || picture.kind == TMetafileKind::None || !dc.IsValid()) return false;
  TPoint corners[2] = {rect.TopLeft(), rect.BottomRight()};
  if (!dc.LPtoDP(corners, 2)) return false;
  // The corners are not put in order: a context whose axes run backwards gives a negative width or
  // height, which mirrors the picture. Only a zero size is refused.
  QRectF target(QPointF(corners[0].x, corners[0].y), QPointF(corners[1].x, corners[1].y));
  if (target.width() == 0 || target.height() == 0) return false;
  TDCPainter painter(dc);
  if (!painter.Get()) return false;
  // The player keeps references to the picture and the painter, so both must outlive it; declared
  // later, it is destroyed first.
  TMetafilePlayer player(picture, *painter.Get(), target);
  player.Run();
  return true;
}
