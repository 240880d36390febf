/*
 * A face button whose action opens its stored command through ShellExecute and reports a failed
 * start in a message box. The command also goes into the CSV line and the saved record.
 */
#include "pages/QORWExecButton.h"

#include <cstring>

#include "platform/services/ShellExecute.h"
#include "platform/window/MessageBox.h"

QORWExecButton::QORWExecButton() : QORFaceButton(WinExecButton, "WEB") {}

// The base copy doesn't know command_, so it is copied here; a field added to this class needs its
// own copy as well.
QORWExecButton::QORWExecButton(const QORWExecButton& other) : QORFaceButton(other) {
  std::memcpy(command_, other.command_, sizeof command_);
}

void QORWExecButton::ExportCSV(std::string& line) const {
  line = CsvStart("WEB", rect_) + "," + CsvField(command_) + "," + CsvField(GetDescription());
}

const char* QORWExecButton::FailureReason(intptr_t result) {
  switch (result) {
    case SE_ERR_OOM:
      return "Out of memory";
    case SE_ERR_FNF:
      return "File not found";
    case SE_ERR_PNF:
      return "Path not found";
    default:
      return "Cannot start program";
  }
}

// The command is one file name: no shell, no splitting, nothing expanded.
void QORWExecButton::DoExecute(tav32App&) {
  HINSTANCE result = ShellExecute(nullptr, "open", command_, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; smaller values are error codes, which
  // FailureReason turns into text.
  if (result > 32) return;
  std::string text = std::string("Error: ") + FailureReason(result) + "\nApp: " + command_;
  MessageBox(nullptr, text.c_str(), "Tavrel", MB_ICONEXCLAMATION);
}

// command_ is handed over with its size as the target field of the common record, so Read and
// Write must keep using the matching pair of helpers.
void QORWExecButton::Streamer::Read(QORWExecButton& b, ipstream& is, uint32_t classVersion) {
  ReadTargetRecord(b, is, classVersion, b.command_, sizeof b.command_);
}

void QORWExecButton::Streamer::Write(const QORWExecButton& b, opstream& os) {
  WriteTargetRecord(b, os, b.command_);
}
