#include "pages/QORPLButton.h"

#include <cstring>

#include "pages/PageMessages.h"
#include "platform/window/Window.h"

QORPLButton::QORPLButton() : QORFaceButton(PageLinkButton, "PLB") {
  CopyField(target_, "<none>");
}

QORPLButton::QORPLButton(const QORPLButton& other) : QORFaceButton(other) {
  std::memcpy(target_, other.target_, sizeof target_);
}

void QORPLButton::ExportCSV(std::string& line) const {
  line = CsvStart("PLB", rect_) + "," + CsvField(target_) + "," + CsvField(GetDescription());
}

// The view opens the target; it takes the message only while this button is still on its page.
void QORPLButton::DoExecute(tav32App&) {
  if (view_) view_->PostMessage(WM_PAGELINK, PageLinkButton, reinterpret_cast<LPARAM>(this));
}

void QORPLButton::Streamer::Read(QORPLButton& b, ipstream& is, uint32_t classVersion) {
  ReadTargetRecord(b, is, classVersion, b.target_, sizeof b.target_);
}

void QORPLButton::Streamer::Write(const QORPLButton& b, opstream& os) {
  WriteTargetRecord(b, os, b.target_);
}
