#include "pages/QORImageLink.h"

#include <cstring>

QORImageLink::QORImageLink() : QORWCtrl(ImageLink) {}

QORImageLink::QORImageLink(const QORImageLink& other) : QORWCtrl(other) {
  std::memcpy(pictureFile_, other.pictureFile_, sizeof pictureFile_);
}

void QORImageLink::ExportCSV(std::string& line) const {
  line = CsvStart("IL", rect_) + "," + CsvField(pictureFile_) + "," + CsvField(GetDescription());
}

void QORImageLink::Streamer::Read(QORImageLink& l, ipstream& is, uint32_t) {
  ReadBaseObject(l, is);
  ReadStreamString(is, l.pictureFile_, sizeof l.pictureFile_);
}

void QORImageLink::Streamer::Write(const QORImageLink& l, opstream& os) {
  WriteBaseObject(l, os);
  WriteStreamString(os, l.pictureFile_);
}
