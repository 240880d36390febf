/*
 * Packs three polled bits into a number from 0 to 7 and paints the shape with the colour row of
 * that number. Update both reads and paints; Draw reuses it, then adds a frame. Streamer::Read
 * must take the fields in the order in which Write stores them.
 */
#include "pages/QORMultiStateLink.h"

#include "pages/LinkSupport.h"

QORMultiStateLink::QORMultiStateLink() : QORCtrl(MultiStateLink) {}

void QORMultiStateLink::ExportCSV(std::string& line) const {
  line = CsvLine(
      "ML",
      {rect_.left, rect_.top, rect_.right, rect_.bottom, Devices[0], MemoryTypes[0], Addresses[0], Bits[0],
       Devices[1], MemoryTypes[1], Addresses[1], Bits[1], Devices[2], MemoryTypes[2], Addresses[2], Bits[2]},
      {GetDescription()});
}

void QORMultiStateLink::Update(QORDrawContext& dc) {
  TLinkArea area = ShapeArea(rect_, Shape);
  int32_t state = 0;
  for (int i = 0; i < Inputs; ++i) {
    // One failed read ends the pass, so no half-built state is painted.
    if (ReadLinkValue(dc, Devices[i], mtDigital, Addresses[i], Bits[i], results_) != TLinkRead::Good) {
      HatchArea(dc, area);
      ShownFailure();
      return;
    }
    // Input i sets bit i: inputs 1 and 3 on with input 2 off give 1 | 4 = 5, hence Rows[5]. The
    // reads share results_, so the bit is taken before the next read.
    if (Element0(results_) != 0) state |= 1 << i;
  }
  PaintRow(dc, *this, state, Rows[state], lastPhase_.Value, area);
}

void QORMultiStateLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

void QORMultiStateLink::Streamer::Read(QORMultiStateLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  for (int i = 0; i < Inputs; ++i) {
    c.Devices[i] = is.ReadInt();
    c.MemoryTypes[i] = is.ReadInt();
    c.Addresses[i] = is.ReadInt();
    c.Bits[i] = is.ReadByte();
  }
  ReadColorRows(is, c.Rows);
  c.Shape = is.ReadInt();
}

void QORMultiStateLink::Streamer::Write(const QORMultiStateLink& c, opstream& os) {
  WriteBaseObject(c, os);
  for (int i = 0; i < Inputs; ++i) {
    os.WriteInt(c.Devices[i]);
    os.WriteInt(c.MemoryTypes[i]);
    os.WriteInt(c.Addresses[i]);
    os.WriteByte(c.Bits[i]);
  }
  WriteColorRows(os, c.Rows);
  os.WriteInt(c.Shape);
}
