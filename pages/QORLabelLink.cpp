/*
 * Paints a fixed text and stores it with its font and justification. Draw goes through Update, so
 * the text appears only when the context is forced, while the frame is requested on every Draw.
 */
#include "pages/QORLabelLink.h"

#include "pages/LinkSupport.h"

QORLabelLink::QORLabelLink() : QORCtrl(LabelLink) {}

void QORLabelLink::ExportCSV(std::string& line) const {
  line = CsvLine("LL", {rect_.left, rect_.top, rect_.right, rect_.bottom}, {label_, GetDescription()});
}

void QORLabelLink::Update(QORDrawContext& dc) {
  if (!dc.Force) return;
  PaintLinkText(dc, Font, Justification, rect_, label_, Font.Color, dc.Background);
}

void QORLabelLink::Draw(QORDrawContext& dc) {
  Update(dc);
  DrawFrame(dc, TLinkArea{TLinkArea::Rectangle, rect_});
}

// Reads in the order Write uses; the size argument is the room in label_, terminator included.
void QORLabelLink::Streamer::Read(QORLabelLink& c, ipstream& is, uint32_t) {
  ReadBaseObject(c, is);
  c.Justification = is.ReadByte();
  ReadStreamString(is, c.label_, sizeof c.label_);
  ReadFontBlock(is, c.Font);
}

void QORLabelLink::Streamer::Write(const QORLabelLink& c, opstream& os) {
  WriteBaseObject(c, os);
  os.WriteByte(c.Justification);
  WriteStreamString(os, c.label_);
  WriteFontBlock(os, c.Font);
}
