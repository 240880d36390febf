/*
 * Shows one of the control's texts for a PLC value and carries the control's settings to and from
 * a page stream. Update reads the location into results_, leaves an unchanged value alone, picks a
 * text row and, if asked, a colour row, paints, and then records the painted value for the next
 * comparison. Draw runs Update and adds the frame.
 */
#include "pages/QORTextLink.h"

#include "pages/LinkSupport.h"

QORTextLink::QORTextLink() : QORCtrl(TextLink) {}

void QORTextLink::ExportCSV(std::string& line) const {
  line = CsvLine("TL", {rect_.left, rect_.top, rect_.right, rect_.bottom, Device, MemoryType, Address, Bit},
                 {GetDescription()});
}

void QORTextLink::Update(QORDrawContext& dc) {
  TLinkRead read = ReadLinkValue(dc, Device, MemoryType, Address, Bit, results_);
  if (read == TLinkRead::None) return;
  if (read == TLinkRead::Failed) {
    PaintFailureText(dc, Font, Justification, rect_, '#');
    ShownFailure();
    return;
  }
  int32_t e0 = Element0(results_);
  if (IsUnchanged(e0, dc.Force)) return;
  int32_t value = MemoryType == mtIEEEFloat ? TruncateToInt(Element0Float(results_)) : e0;
  // A digital value needs no table search: 0 takes Texts[0] and anything else, say 5, takes
  // Texts[1]. Other types look up their row by whole number, a float after truncation.
  int textRow = MemoryType == mtDigital ? (e0 != 0 ? 1 : 0) : FindTextRow(value, Texts);
  COLORREF text = Font.Color, background = dc.Background;
  if (ColorRange == 1) {
    const ColorValueRow& row = Rows[RowOfValue(MemoryType, results_, Rows)];
    text = row.Foreground;
    background = row.Background;
  }
  PaintLinkText(dc, Font, Justification, rect_, Texts[textRow].Text, text, background);
  ShownValue(e0);
}

void QORTextLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

// The class version is ignored: there is one field order for all versions, and it must stay the
// same as in Write.
void QORTextLink::Streamer::Read(QORTextLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  ReadColorRows(is, c.Rows);
  ReadTextRows(is, c.Texts);
  c.Bit = is.ReadByte();
  c.Spare = is.ReadInt();
  c.ColorRange = is.ReadInt();
  c.Justification = is.ReadByte();
  ReadFontBlock(is, c.Font);
}

void QORTextLink::Streamer::Write(const QORTextLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  WriteColorRows(os, c.Rows);
  WriteTextRows(os, c.Texts);
  os.WriteByte(c.Bit);
  os.WriteInt(c.Spare);
  os.WriteInt(c.ColorRange);
  os.WriteByte(c.Justification);
  WriteFontBlock(os, c.Font);
}
