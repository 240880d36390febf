/*
 * Paints a shape in the colour its PLC value selects. Draw runs Update, which leaves reading and
 * painting to the shared UpdateRowLink, and then adds the frame. Streamer's Read and Write must
 * keep the same field order.
 */
#include "pages/QORColorLink.h"

#include "pages/LinkSupport.h"

QORColorLink::QORColorLink() : QORCtrl(ColorLink) {}

void QORColorLink::ExportCSV(std::string& line) const {
  line = CsvLine("CL", {rect_.left, rect_.top, rect_.right, rect_.bottom, Device, MemoryType, Address, Bit},
                 {GetDescription()});
}

void QORColorLink::Update(QORDrawContext& dc) {
  UpdateRowLink(dc, *this, {Device, MemoryType, Address, Bit, Rows, lastPhase_.Value, results_},
                ShapeArea(rect_, Shape));
}

void QORColorLink::Draw(QORDrawContext& dc) {
  Update(dc);
  // The frame follows the full rectangle, whatever the shape.
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

void QORColorLink::Streamer::Read(QORColorLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  ReadMemoryRef(is, c.Device, c.MemoryType, c.Address);
  ReadColorRows(is, c.Rows);
  c.Bit = is.ReadByte();
  // Must be read although unused, or Shape would take its value.
  c.Spare = is.ReadInt();
  c.Shape = is.ReadInt();
}

void QORColorLink::Streamer::Write(const QORColorLink& c, opstream& os) {
  WriteBaseObject(c, os);
  WriteMemoryRef(os, c.Device, c.MemoryType, c.Address);
  WriteColorRows(os, c.Rows);
  os.WriteByte(c.Bit);
  os.WriteInt(c.Spare);
  os.WriteInt(c.Shape);
}
