#pragma once
// The WinExec button: a press starts its command (one file name, opened with the "open" verb).
#include "pages/QORFaceButton.h"

class QORWExecButton : public QORFaceButton {
 public:
  QORWExecButton();
  explicit QORWExecButton(TStreamableInit) : QORWExecButton() {}
  QORWExecButton(const QORWExecButton& other);

  void ExportCSV(std::string& line) const override;  // the "WEB" line

  const char* GetCommand() const { return command_; }
  void SetCommand(const char* command) { CopyField(command_, command); }

  // The failure text of a start result of 32 or less.
  static const char* FailureReason(intptr_t result);

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORWExecButton& b, ipstream& is, uint32_t classVersion);
    static void Write(const QORWExecButton& b, opstream& os);
  };

 protected:
  void DoExecute(tav32App& app) override;

 private:
  char command_[FileSize] = {};
};
