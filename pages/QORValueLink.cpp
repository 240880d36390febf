/*
 * Shows a PLC value as a number and carries the control's settings to and from a page stream.
 * Update reads the location into results_, returns early if the value is unchanged, scales it when
 * asked, picks the colours and paints the text that Format makes. Format takes both the raw
 * results and the scaled value, because the memory type and the flags decide which of them is
 * shown. The painted raw value is recorded last, for the next comparison.
 */
#include "pages/QORValueLink.h"

#include <cstdio>

#include "pages/LinkSupport.h"

namespace {

// "%10.3f" of the largest float is 44 characters.
std::string Fixed3(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%10.3f", double(v));
  return text;
}

}  // namespace

QORValueLink::QORValueLink() : QORCtrl(ValueLink) {}

void QORValueLink::ExportCSV(std::string& line) const {
  line = CsvLine("VL", {rect_.left, rect_.top, rect_.right, rect_.bottom, Device, MemoryType, Address, Bit},
                 {GetDescription()});
}

std::string QORValueLink::Format(QORResults& results, float v) const {
  int32_t e0 = Element0(results);
  bool scaled = Scaling == 1;
  switch (MemoryType) {
    case mtAnalog16: {
      if (scaled) return Fixed3(v);
      if (Signed == 1) return std::to_string(e0);
      // The element is fetched again as 16 bits, because widening a negative e0 to 32 unsigned
      // bits would show -1 as 4294967295 instead of 65535.
      uint16_t u = 0;
      results.GetUShort(&u, 0);
      return std::to_string(u);
    }
    case mtAnalog32:
      if (scaled) return Fixed3(v);
      // The same 32 bits are read either way: an e0 of -1 shows as "-1" when signed and as
      // "4294967295" when not.
      return Signed == 1 ? std::to_string(e0) : std::to_string(uint32_t(e0));
    case mtIEEEFloat:
      return Fixed3(scaled ? v : Element0Float(results));
    default:  // Digital and Status: never scaled
      return std::to_string(e0);
  }
}

void QORValueLink::Update(QORDrawContext& dc) {
  TLinkRead read = ReadLinkValue(dc, Device, MemoryType, Address, Bit, results_);
  if (read == TLinkRead::None) return;
  if (read == TLinkRead::Failed) {
    PaintFailureText(dc, Font, Justification, rect_, '#');
    ShownFailure();
    return;
  }
  int32_t e0 = Element0(results_);
  if (IsUnchanged(e0, dc.Force)) return;
  bool isFloat = MemoryType == mtIEEEFloat;
  float v = 0.0f;
  if (Scaling == 1 && MemoryType != mtDigital) {
    // Written as negated "less than" tests so that a NaN limit is refused along with equal or
    // reversed ones. Such a control shows '*' and never reaches ScaleValue.
    if (!(RangeLow < RangeHigh) || !(ScaleLow < ScaleHigh)) {
      PaintFailureText(dc, Font, Justification, rect_, '*');
      return;
    }
    v = ScaleValue(isFloat ? Element0Float(results_) : float(e0), RangeLow, RangeHigh, ScaleLow, ScaleHigh,
                   RawOffset);
  }
  COLORREF text = Font.Color, background = dc.Background;
  if (ColorRange == 1) {
    // The row is chosen by the raw value, not by the scaled number on screen, so the thresholds in
    // Rows are in raw units. A float is truncated first.
    const ColorValueRow& row =
        Rows[FindThresholdRow(isFloat ? TruncateToInt(Element0Float(results_)) : e0, Rows)];
    text = row.Foreground;
    background = row.Background;
  }
  PaintLinkText(dc, Font, Justification, rect_, Format(results_, v).c_str(), text, background);
  ShownValue(e0);
}

void QORValueLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

// Fields must be read in the order Write puts them out; Spare is carried along so that the fields
// after it stay in place.
void QORValueLink::Streamer::Read(QORValueLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  ReadColorRows(is, c.Rows);
  c.Bit = is.ReadByte();
  c.Spare = is.ReadInt();
  c.ColorRange = is.ReadInt();
  c.Justification = is.ReadByte();
  c.Scaling = is.ReadInt();
  c.Signed = is.ReadInt();
  c.RawOffset = is.ReadInt();
  ReadRaw4(is, {&c.RangeLow, &c.RangeHigh, &c.ScaleLow, &c.ScaleHigh});
  ReadFontBlock(is, c.Font);
}

void QORValueLink::Streamer::Write(const QORValueLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  WriteColorRows(os, c.Rows);
  os.WriteByte(c.Bit);
  os.WriteInt(c.Spare);
  os.WriteInt(c.ColorRange);
  os.WriteByte(c.Justification);
  os.WriteInt(c.Scaling);
  os.WriteInt(c.Signed);
  os.WriteInt(c.RawOffset);
  WriteRaw4(os, {c.RangeLow, c.RangeHigh, c.ScaleLow, c.ScaleHigh});
  WriteFontBlock(os, c.Font);
}
