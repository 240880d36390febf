/*
 * Paints a polygon from a fixed array of eight points, of which the first UsedPoints count. Area
 * bundles those points with the rectangle, and painting, framing, the hit test and the box test
 * all start from it, so they agree on the shape.
 */
#include "pages/QORPolyFillLink.h"

#include <algorithm>

#include "pages/LinkSupport.h"

QORPolyFillLink::QORPolyFillLink() : QORCtrl(PolyFillLink) {
  rect_ = TRect(10, 10, 70, 70);  // the box of the triangle
}

int QORPolyFillLink::UsedPoints() const {
  // Keeps a count from the stream within the array: 12 gives 8, -1 gives 0.
  return std::clamp(PointCount, 0, MaxPoints);
}

TLinkArea QORPolyFillLink::Area() const {
  return TLinkArea{TLinkArea::Polygon, rect_, Points.data(), UsedPoints()};
}

void QORPolyFillLink::ExportCSV(std::string& line) const {
  const auto& p = Points;
  line = CsvLine("PFL", {p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y,     p[4].x,  p[4].y,
                         p[5].x, p[5].y, p[6].x, p[6].y, p[7].x, p[7].y, Device, MemoryType, Address, Bit},
                 {GetDescription()});
}

bool QORPolyFillLink::HitTest(const TPoint& p) const {
  return AreaContains(Area(), p);
}

bool QORPolyFillLink::ContainsRect(const TRect& r) const {
  TRect box = AreaBox(Area());
  // An empty box contains nothing. Otherwise shared edges count: a box from 10 to 70 accepts left
  // = 10 and rejects left = 9.
  if (box.IsEmpty()) return false;
  return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
}

void QORPolyFillLink::OffsetPoints(int32_t dx, int32_t dy) {
  for (int i = 0; i < UsedPoints(); ++i) Points[i] += TPoint(dx, dy);
}

void QORPolyFillLink::Update(QORDrawContext& dc) {
  UpdateRowLink(dc, *this, {Device, MemoryType, Address, Bit, Rows, lastPhase_.Value, results_}, Area());
}

void QORPolyFillLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, Area());
}

void QORPolyFillLink::Streamer::Read(QORPolyFillLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  ReadColorRows(is, c.Rows);
  c.Bit = is.ReadByte();
  c.Spare = is.ReadInt();
  c.PointCount = is.ReadInt();
  // All eight points are read whatever PointCount says, because Write stores them all; stopping at
  // the count would leave the stream in the middle of the record.
  for (TPoint& p : c.Points) {
    p.x = int32_t(is.ReadWord32());
    p.y = int32_t(is.ReadWord32());
  }
}

void QORPolyFillLink::Streamer::Write(const QORPolyFillLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  WriteColorRows(os, c.Rows);
  os.WriteByte(c.Bit);
  os.WriteInt(c.Spare);
  os.WriteInt(c.PointCount);
  for (const TPoint& p : c.Points) {
    os.WriteWord32(uint32_t(p.x));
    os.WriteWord32(uint32_t(p.y));
  }
}
