#pragma once
// One of eight messages chosen by the PLC value, in the control's font, with optional colours from
// the row the value selects.
#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"
#include "pages/TFontData.h"
#include "pages/TextValueRow.h"

class QORTextLink : public QORCtrl {
 public:
  QORTextLink();
  explicit QORTextLink(TStreamableInit) : QORTextLink() {}
  QORTextLink(const QORTextLink& other) = default;  // the run-time state starts afresh
  QORTextLink& operator=(const QORTextLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "TL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  int32_t Device = 0;
  int32_t MemoryType = 0;
  int32_t Address = 0;
  uint8_t Bit = 0;
  int32_t Spare = 14;
  int32_t ColorRange = 0;
  uint8_t Justification = 22;
  TFontData Font = TFontData::TextLinkDefaults();
  ColorRows Rows = {};
  TextRows Texts = {};

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORTextLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORTextLink& c, opstream& os);
  };

 private:
  TLinkResults results_;
};
