/*
 * Samples a PLC value on clock seconds and paints the history as a line. Draw calls Update, which
 * decides whether a sample is due, lets Sample read, scale and store it, and has DrawTrace plot
 * the stored values through SampleY. A failed read, an unusable range or a NaN paints a hatch or
 * grey instead of the trace, and the history stays as it was.
 */
#include "pages/QORGraphLink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/LocalClock.h"

QORGraphLink::QORGraphLink() : QORCtrl(GraphLink) {}

void QORGraphLink::ExportCSV(std::string& line) const {
  line = CsvLine("GL", {rect_.left, rect_.top, rect_.right, rect_.bottom, Device, MemoryType, Address},
                 {GetDescription()});
}

size_t QORGraphLink::Capacity() const {
  return size_t(std::clamp<int64_t>(int64_t(rect_.right) - rect_.left, 1, PageWidth));
}

// Maps v linearly so that DisplayLow falls on the bottom and DisplayHigh on the top. With scale
// and display both 0 to 100 and a rectangle from top 0 to bottom 100, v = 25 gives y = 75, while 0
// and 100 are limited to 98 and 1. Update rejects empty ranges before any trace is drawn, which
// keeps both divisors above zero.
int32_t QORGraphLink::SampleY(float v) const {
  float s = ScaleHigh - ScaleLow;
  float span = (DisplayHigh - DisplayLow) / s * 100.0f;
  float at = (v - ScaleLow) / s * 100.0f;
  float base = (DisplayLow - ScaleLow) / s * 100.0f;
  float y = float(rect_.bottom) - (at - base) * (float(rect_.Height()) / span);
  float top = float(rect_.top) + 1.0f, bottom = float(rect_.bottom) - 2.0f;
  if (!(y >= top)) y = top;  // NaN too
  if (y > bottom) y = bottom;
  return TruncateToInt(y);
}

void QORGraphLink::Update(QORDrawContext& dc) {
  run_.Value.CurrentSecond = LocalSeconds();
  int32_t interval = EffectiveInterval();
  // An interval of 5 samples at seconds divisible by 5, and once only in each, however often
  // Update runs within that second.
  bool due = interval == 0 || (run_.Value.CurrentSecond % interval == 0 &&
                               run_.Value.CurrentSecond != run_.Value.LastSampleSecond);
  if (!dc.Force && !due) return;
  run_.Value.LastSampleSecond = run_.Value.CurrentSecond;
  // Written as negated comparisons so that a NaN limit is refused as well.
  if (!(DisplayLow < DisplayHigh) || !(ScaleLow < ScaleHigh)) return FillRect(dc, rect_, kFailureGrey);
  if (due) {
    switch (Sample(dc)) {
      case TSample::Stop:
        return;
      case TSample::Failed:
        return HatchRect(dc, rect_);
      case TSample::Invalid:
        return FillRect(dc, rect_, kFailureGrey);
      case TSample::Taken:
      case TSample::None:
        break;
    }
  }
  // The status outlives the sampling pass, so a forced repaint between samples still shows the
  // hatch of the last failed read.
  if (run_.Value.LastReadStatus == 0) return HatchRect(dc, rect_);
  FillRect(dc, rect_, BackgroundColor);
  if (!run_.Value.History.empty()) DrawTrace(dc);
}

QORGraphLink::TSample QORGraphLink::Sample(QORDrawContext& dc) {
  if (MemoryType == mtDigital || MemoryType == mtString) return TSample::Stop;
  TLinkRead read = ReadLinkValue(dc, Device, MemoryType, Address, 0, results_);
  if (read == TLinkRead::None) return TSample::None;  // an unknown type takes no sample
  run_.Value.LastReadStatus = read == TLinkRead::Good ? 1 : 0;
  if (read == TLinkRead::Failed) return TSample::Failed;
  float v = MemoryType == mtIEEEFloat ? Element0Float(results_) : float(Element0(results_));
  if (Scaling == 1) {
    if (!(RangeLow < RangeHigh)) return TSample::Invalid;
    v = ScaleValue(v, RangeLow, RangeHigh, ScaleLow, ScaleHigh, RawOffset);
  }
  if (std::isnan(v)) return TSample::Invalid;
  // A loop, because the rectangle may have become narrower by more than one sample since the last
  // push.
  while (!run_.Value.History.empty() && run_.Value.History.size() >= Capacity())
    run_.Value.History.pop_back();
  run_.Value.History.push_front(v);
  return TSample::Taken;
}

void QORGraphLink::DrawTrace(QORDrawContext& dc) {
  // Interval 0 still advances one unit per sample. With left 0, right 100 and interval 5 the
  // points run from x = 98 down to 3, so 20 are drawn although up to 100 are held.
  int64_t step = std::max(EffectiveInterval(), 1);
  std::vector<TPoint> points;
  int64_t x = int64_t(rect_.right) - 2;
  for (float v : run_.Value.History) {
    if (x < rect_.left) break;
    points.emplace_back(int32_t(x), SampleY(v));
    x -= step;
  }
  DrawPolyline(dc, points.data(), int(points.size()), TraceColor);
}

void QORGraphLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

// The fields have no tags, so the order here must match Write exactly.
void QORGraphLink::Streamer::Read(QORGraphLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  c.BackgroundColor = is.ReadWord32();
  c.TraceColor = is.ReadWord32();
  c.SampleInterval = is.ReadInt();
  c.Scaling = is.ReadInt();
  c.RawOffset = is.ReadInt();
  ReadRaw4(is, {&c.RangeLow, &c.RangeHigh, &c.ScaleLow, &c.ScaleHigh, &c.DisplayLow, &c.DisplayHigh});
}

void QORGraphLink::Streamer::Write(const QORGraphLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  os.WriteWord32(c.BackgroundColor);
  os.WriteWord32(c.TraceColor);
  os.WriteInt(c.SampleInterval);
  os.WriteInt(c.Scaling);
  os.WriteInt(c.RawOffset);
  WriteRaw4(os, {c.RangeLow, c.RangeHigh, c.ScaleLow, c.ScaleHigh, c.DisplayLow, c.DisplayHigh});
}
