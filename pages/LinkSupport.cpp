/*
 * Gives the link controls one shared route from a device address to painted pixels: ReadLinkValue
 * fills the caller's result buffer, Element0 or Element0Float takes the value out, and FillArea,
 * HatchArea or PaintLinkText shows the outcome. UpdateRowLink runs the whole route for links that
 * pick a colour row. Filling, hit testing and the bounding box build their region through
 * AreaRegion, so they agree on the shape. Painting without a DC does nothing.
 */
#include "pages/LinkSupport.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "pages/TFontData.h"
#include "pages/TPolyUIHandle.h"
#include "platform/gdi/DC.h"
#include "plc/QORPLCArray.h"
#include "plc/QORResults.h"
#include "shell/tav32App.h"

TLinkRead ReadLinkValue(const QORDrawContext& dc, int32_t device, int32_t memoryType, int32_t address,
                        uint8_t bit, QORResults& results) {
  bool isBit = memoryType == mtDigital;
  bool isRegister = memoryType == mtAnalog16 || memoryType == mtAnalog32 || memoryType == mtIEEEFloat ||
                    memoryType == mtStatus;
  // Tested before the table, so a type that is not read answers None, and paints nothing, even
  // when there is no application; a readable type then answers Failed and gets the failure
  // picture.
  if (!isBit && !isRegister) return TLinkRead::None;
  QORPLCArray* table = dc.App ? dc.App->Devices : nullptr;
  if (!table) return TLinkRead::Failed;
  bool ok = isBit ? table->ReadBit(device, mtDigital, address, bit, results)
                  : table->Read(device, TMemoryType(memoryType), address, results);
  return ok ? TLinkRead::Good : TLinkRead::Failed;
}

int32_t Element0(QORResults& results) {
  return *results.GetLongPtr(0);
}

float Element0Float(QORResults& results) {
  float f = 0;
  results.GetFloat(&f, 0);
  return f;
}

uint8_t BlinkPhase(const QORDrawContext& dc) {
  return dc.App ? dc.App->GetFlash() : 0;
}

void WriteRaw4(opstream& os, std::initializer_list<float> values) {
  for (float v : values) os.WriteBytes(&v, sizeof v);
}

// Takes the floats in the order WriteRaw4 put them; both lists must match, as the bytes carry no
// tag or count.
void ReadRaw4(ipstream& is, std::initializer_list<float*> values) {
  for (float* v : values) is.ReadBytes(v, sizeof *v);
}

void WriteMemoryRef(opstream& os, int32_t device, int32_t memoryType, int32_t address) {
  os.WriteInt(device);
  os.WriteInt(memoryType);
  os.WriteInt(address);
}

void ReadMemoryRef(ipstream& is, int32_t& device, int32_t& memoryType, int32_t& address) {
  device = is.ReadInt();
  memoryType = is.ReadInt();
  address = is.ReadInt();
}

std::string CsvLine(const char* tag, std::initializer_list<int32_t> numbers,
                    std::initializer_list<const char*> texts) {
  std::string line = tag;
  for (int32_t n : numbers) line += "," + std::to_string(n);
  for (const char* t : texts) line += "," + CsvField(t);
  return line;
}

int RowOfValue(int32_t memoryType, QORResults& results, const ColorRows& rows) {
  switch (memoryType) {
    case mtDigital:
      return Element0(results) != 0 ? 1 : 0;
    case mtIEEEFloat:
      return FindThresholdRow(TruncateToInt(Element0Float(results)), rows);
    default:
      return FindThresholdRow(Element0(results), rows);
  }
}

void UpdateRowLink(QORDrawContext& dc, QORCtrl& control, const TRowLinkParts& parts, const TLinkArea& area) {
  TLinkRead read = ReadLinkValue(dc, parts.Device, parts.MemoryType, parts.Address, parts.Bit, parts.Results);
  if (read == TLinkRead::None) return;
  if (read == TLinkRead::Failed) {
    HatchArea(dc, area);
    control.ShownFailure();
    return;
  }
  int32_t value = Element0(parts.Results);
  // Both tests are needed: a steady value must still be repainted when the blink phase flips. For
  // a float the value is its bit pattern, so 9.2 and 9.7 differ here although both select a row by
  // 9.
  if (control.IsUnchanged(value, dc.Force) && BlinkPhase(dc) == parts.LastPhase) return;
  const ColorValueRow& row = parts.Rows[RowOfValue(parts.MemoryType, parts.Results, parts.Rows)];
  parts.LastPhase = BlinkPhase(dc);
  FillArea(dc, area, parts.LastPhase ? row.Foreground : row.Background);
  control.ShownValue(value);
}

TLinkArea ShapeArea(const TRect& rect, int32_t shape) {
  TLinkArea a;
  a.Rect = rect;
  a.Kind = shape == 12 ? TLinkArea::RoundRectangle : shape == 13 ? TLinkArea::Ellipse : TLinkArea::Rectangle;
  return a;
}

void PaintFailureText(const QORDrawContext& dc, const TFontData& font, uint8_t justification,
                      const TRect& rect, char fill) {
  std::string text(28, fill);
  PaintLinkText(dc, font, justification, rect, text.c_str(), kFailureGrey, dc.Background);
}

// ---- painting ----

namespace {

TRegion AreaRegion(const TLinkArea& a) {
  switch (a.Kind) {
    case TLinkArea::RoundRectangle:
      return TRegion(a.Rect, TSize(15, 15));
    case TLinkArea::Ellipse:
      return TRegion(a.Rect, TRegion::Ellipse);
    case TLinkArea::Polygon:
      return TRegion(a.Points, a.Count, WINDING);
    case TLinkArea::Rectangle:
      break;
  }
  return TRegion(a.Rect);
}

}  // namespace

void FillArea(const QORDrawContext& dc, const TLinkArea& area, COLORREF colour) {
  if (!dc.DC) return;
  dc.DC->FillRgn(AreaRegion(area), TBrush(colour));
}

void HatchArea(const QORDrawContext& dc, const TLinkArea& area) {
  if (!dc.DC) return;
  // The gaps of a hatch brush are painted in the DC's background colour, so it is set before the
  // fill.
  dc.DC->SetBkColor(dc.Background);
  dc.DC->FillRgn(AreaRegion(area), TBrush(kFailureGrey, HS_DIAGCROSS));
}

bool AreaContains(const TLinkArea& area, const TPoint& p) {
  return AreaRegion(area).Contains(p);
}

TRect AreaBox(const TLinkArea& area) {
  return AreaRegion(area).GetRgnBox();
}

void PaintLinkText(const QORDrawContext& dc, const TFontData& font, uint8_t justification, const TRect& rect,
                   const char* text, COLORREF textColour, COLORREF background) {
  if (!dc.DC) return;
  TDC& d = *dc.DC;
  LOGFONT lf = font.LogFont;
  // Works on a copy, so the control's font keeps its tenfold size: a stored height of -120 gives
  // -12 here.
  lf.lfHeight /= 10;
  lf.lfWidth /= 10;
  TFont f(lf);
  // Selected before measuring, because GetTextExtent uses the DC's current font.
  d.SelectObject(f);
  d.SetTextColor(textColour);
  d.SetBkColor(background);
  int length = int(std::strlen(text));
  TSize extent = d.GetTextExtent(text, length);
  TPoint at(rect.left, rect.bottom - extent.cy);  // left, and any unknown code
  if (justification == JustifyRight) {
    at.x = rect.right - extent.cx;
  } else if (justification == JustifyCentre) {
    // Width 101 and extent 40 give 30.5, cut to 30. Text wider than the rectangle gets a negative
    // offset and loses about the same at both ends.
    at.x = rect.left + int32_t((int64_t(rect.Width()) - extent.cx) * 0.5);
    at.y = rect.top + int32_t((int64_t(rect.Height()) - extent.cy) * 0.5);
  }
  // The opaque fill covers the whole rectangle, so a shorter text leaves nothing of a longer one
  // before it.
  d.ExtTextOut(at.x, at.y, ETO_OPAQUE | ETO_CLIPPED, &rect, text, length);
  // Takes the font out of the DC before f is destroyed at the end of the function.
  d.RestoreFont();
}

void DrawPolyline(const QORDrawContext& dc, const TPoint* points, int count, COLORREF colour) {
  if (!dc.DC || count < 2) return;
  TPen pen(colour, 2, PS_SOLID);
  dc.DC->SelectObject(pen);
  dc.DC->Polyline(points, count);
  dc.DC->RestorePen();
}

void DrawFrame(const QORDrawContext& dc, const TLinkArea& area) {
  if (!dc.DC || !dc.ShowFrames) return;
  if (area.Kind == TLinkArea::Polygon) {
    // A negative count becomes 0 first; cast directly to size_t it would turn into a huge length.
    std::span<const TPoint> points(area.Points, size_t(std::max(area.Count, 0)));
    TPolyUIHandle(points, area.Count, TPolyUIHandle::DashedFrame, 2).Paint(*dc.DC);
  } else {
    TPolyUIHandle(area.Rect, TPolyUIHandle::DashedFrame, 2).Paint(*dc.DC);
  }
}
