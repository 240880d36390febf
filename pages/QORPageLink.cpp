/*
 * Holds six text fields of a page and moves them to a CSV line or through the stream. In the
 * stream the base object goes first and the strings follow in one fixed order, so Read and Write
 * must change together.
 */
#include "pages/QORPageLink.h"

#include "platform/window/MessageBox.h"

namespace {

constexpr const char* kNone = "<none>";

}  // namespace

QORPageLink::QORPageLink() : QORCtrl(0) {
  CopyField(home_, kNone);
  CopyField(end_, kNone);
  CopyField(pgUp_, kNone);
  CopyField(pgDn_, kNone);
  CopyField(background_, kNone);
  CopyField(title_, "");
}

void QORPageLink::ExportCSV(std::string& line) const {
  line = "PL," + CsvField(home_) + "," + CsvField(end_) + "," + CsvField(pgUp_) + "," + CsvField(pgDn_) +
         "," + CsvField(background_) + "," + CsvField(title_);
}

void QORPageLink::Streamer::Read(QORPageLink& page, ipstream& is, uint32_t classVersion) {
  // Versions up to 4 are read alike; 5 is refused before the base object is touched.
  if (classVersion > ClassVersion) {
    MessageBox(nullptr, "LNX file has been created with later version program", "Cannot load file",
               MB_ICONEXCLAMATION);
    is.SetFailed();  // nothing of the record is read, so nothing after it can be
    return;
  }
  ReadBaseObject(page, is);
  ReadStreamString(is, page.home_, sizeof page.home_);
  ReadStreamString(is, page.end_, sizeof page.end_);
  ReadStreamString(is, page.pgUp_, sizeof page.pgUp_);
  ReadStreamString(is, page.pgDn_, sizeof page.pgDn_);
  ReadStreamString(is, page.background_, sizeof page.background_);
  ReadStreamString(is, page.title_, sizeof page.title_);
}

void QORPageLink::Streamer::Write(const QORPageLink& page, opstream& os) {
  WriteBaseObject(page, os);
  WriteStreamString(os, page.home_);
  WriteStreamString(os, page.end_);
  WriteStreamString(os, page.pgUp_);
  WriteStreamString(os, page.pgDn_);
  WriteStreamString(os, page.background_);
  WriteStreamString(os, page.title_);
}
