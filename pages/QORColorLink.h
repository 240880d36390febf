#pragma once
// A rectangle, rounded rectangle or ellipse painted in the colour of the row its PLC value selects;
// rows with two colours blink with the application's blink phase.
#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"

class QORColorLink : public QORCtrl {
 public:
  enum TShape : int32_t { Rectangle = 11, RoundRectangle = 12, Ellipse = 13 };

  QORColorLink();
  explicit QORColorLink(TStreamableInit) : QORColorLink() {}
  QORColorLink(const QORColorLink& other) = default;  // the run-time state starts afresh
  QORColorLink& operator=(const QORColorLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "CL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;  // Update, then the frame when frames are shown

  int32_t Device = 0;
  int32_t MemoryType = 0;  // TMemoryType
  int32_t Address = 0;
  uint8_t Bit = 0;
  ColorRows Rows = {};
  int32_t Spare = 14;  // travels with the control; nothing reads it
  int32_t Shape = Rectangle;

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORColorLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORColorLink& c, opstream& os);
  };

 private:
  TNotCopied<uint8_t> lastPhase_;
  TLinkResults results_;
};
