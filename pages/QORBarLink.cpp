/*
 * Paints a bar whose moving edge follows a PLC value. Update reads the value, leaves the picture
 * alone when it is unchanged, scales it if asked, lets Edge turn it into a coordinate and has
 * Paint fill the two parts. Draw runs Update and adds the frame. Unusable ranges, failed reads and
 * NaN are shown hatched.
 */
#include "pages/QORBarLink.h"

#include <algorithm>
#include <cmath>

#include "pages/LinkSupport.h"

QORBarLink::QORBarLink() : QORCtrl(BarLink) {}

void QORBarLink::ExportCSV(std::string& line) const {
  line = CsvLine("BL", {rect_.left, rect_.top, rect_.right, rect_.bottom, Device, MemoryType, Address},
                 {GetDescription()});
}

// Works in percent of the scale range. With scale 0 to 100, display 20 to 70, direction Right,
// left 10 and width 200, v = 45 gives span 50, at 45, base 20 and 4 pixels per percent: length
// 100, edge 110. Both ranges must be non-empty, because their widths are divisors; Update checks
// that first.
bool QORBarLink::Edge(float v, int32_t* edge) const {
  if (std::isnan(v)) return false;
  float s = ScaleHigh - ScaleLow;
  float span = (DisplayHigh - DisplayLow) / s * 100.0f;
  float at = (v - ScaleLow) / s * 100.0f;
  float base = (DisplayLow - ScaleLow) / s * 100.0f;
  bool vertical = Direction == Up || Direction == Down;
  float per = float(vertical ? rect_.Height() : rect_.Width()) / span;
  int64_t length = TruncateToInt((at - base) * per);
  // Summed in 64 bits, so a length far beyond the rectangle cannot wrap before the clamp.
  int64_t e = Direction == Up      ? int64_t(rect_.bottom) - length
              : Direction == Down  ? int64_t(rect_.top) + length
              : Direction == Right ? int64_t(rect_.left) + length
                                   : int64_t(rect_.right) - length;
  int64_t low = vertical ? rect_.top : rect_.left, high = vertical ? rect_.bottom : rect_.right;
  *edge = int32_t(std::clamp(e, std::min(low, high), std::max(low, high)));
  return true;
}

void QORBarLink::Update(QORDrawContext& dc) {
  // Written as negated comparisons so that a NaN limit, which compares false, is hatched too.
  if (!(ScaleLow < ScaleHigh) || !(DisplayLow < DisplayHigh)) {
    HatchRect(dc, rect_);
    return;
  }
  if (MemoryType == mtDigital) return;
  TLinkRead read = ReadLinkValue(dc, Device, MemoryType, Address, 0, results_);
  if (read == TLinkRead::None) return;
  if (read == TLinkRead::Failed) {
    HatchRect(dc, rect_);
    // Without this, a value equal to the one shown before the failure would leave the hatching in
    // place.
    ShownFailure();
    return;
  }
  int32_t raw = Element0(results_);
  // The change test uses the reading before scaling, the same number ShownValue records below.
  if (IsUnchanged(raw, dc.Force)) return;
  float v = MemoryType == mtIEEEFloat ? Element0Float(results_) : float(raw);
  if (Scaling == 1) {
    if (!(RangeLow < RangeHigh)) {
      HatchRect(dc, rect_);
      return;
    }
    v = ScaleValue(v, RangeLow, RangeHigh, ScaleLow, ScaleHigh, RawOffset);
  }
  int32_t edge = 0;
  bool hasEdge = Edge(v, &edge);
  // Recorded before the NaN test, so a lasting NaN is hatched once and not on each refresh.
  ShownValue(raw);
  if (!hasEdge) {
    HatchRect(dc, rect_);  // NaN: no length to show
    return;
  }
  Paint(dc, v, Rows[FindThresholdRow(TruncateToInt(v), Rows)], edge);
}

void QORBarLink::Paint(QORDrawContext& dc, float v, const ColorValueRow& row, int32_t edge) {
  const TRect& r = rect_;
  // Empty and full bars need one fill and are settled before the direction is looked at.
  if (v <= DisplayLow) return FillRect(dc, r, row.Background);
  if (v >= DisplayHigh) return FillRect(dc, r, row.Foreground);
  switch (Direction) {
    case Up:
      // The two fills meet at the edge. The background one is skipped when the bar already reaches
      // the far side.
      if (edge > r.top) FillRect(dc, TRect(r.left, r.top, r.right, edge), row.Background);
      return FillRect(dc, TRect(r.left, edge, r.right, r.bottom), row.Foreground);
    case Down:
      if (edge < r.bottom) FillRect(dc, TRect(r.left, edge, r.right, r.bottom), row.Background);
      return FillRect(dc, TRect(r.left, r.top, r.right, edge), row.Foreground);
    case Right:
      if (edge < r.right) FillRect(dc, TRect(edge, r.top, r.right, r.bottom), row.Background);
      return FillRect(dc, TRect(r.left, r.top, edge, r.bottom), row.Foreground);
    case Left:
      if (edge > r.left) FillRect(dc, TRect(r.left, r.top, edge, r.bottom), row.Background);
      return FillRect(dc, TRect(edge, r.top, r.right, r.bottom), row.Foreground);
    default:
      return;  // an unknown direction paints nothing
  }
}

void QORBarLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

void QORBarLink::Streamer::Read(QORBarLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  ReadColorRows(is, c.Rows);
  // The fields must be read in the order Write stores them; a change to one needs the same change
  // to the other.
  c.Scaling = is.ReadInt();
  c.RawOffset = is.ReadInt();
  c.Direction = is.ReadInt();
  ReadRaw4(is, {&c.RangeLow, &c.RangeHigh, &c.ScaleLow, &c.ScaleHigh, &c.DisplayLow, &c.DisplayHigh});
}

void QORBarLink::Streamer::Write(const QORBarLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  WriteColorRows(os, c.Rows);
  os.WriteInt(c.Scaling);
  os.WriteInt(c.RawOffset);
  os.WriteInt(c.Direction);
  WriteRaw4(os, {c.RangeLow, c.RangeHigh, c.ScaleLow, c.ScaleHigh, c.DisplayLow, c.DisplayHigh});
}
