#pragma once
// The push button: a press writes its Down value, then its Up value, to its location.
#include "pages/QORFaceButton.h"

class QORPushButton : public QORFaceButton {
 public:
  QORPushButton();
  explicit QORPushButton(TStreamableInit) : QORPushButton() {}
  QORPushButton(const QORPushButton& other) = default;

  void ExportCSV(std::string& line) const override;  // the "PB" line

  int32_t Device = 0;
  int32_t MemoryType = mtDigital;
  int32_t Address = 0;
  uint8_t Bit = 0;
  float UpValue = 0;
  float DownValue = 0;

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORPushButton& b, ipstream& is, uint32_t classVersion);
    static void Write(const QORPushButton& b, opstream& os);
  };

 protected:
  void DoExecute(tav32App& app) override;
};
