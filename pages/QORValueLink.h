#pragma once
// The PLC value as a number in the control's font, optionally scaled, signed or unsigned, with
// optional colours from the row the value selects.
#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"
#include "pages/TFontData.h"

class QORValueLink : public QORCtrl {
 public:
  QORValueLink();
  explicit QORValueLink(TStreamableInit) : QORValueLink() {}
  QORValueLink(const QORValueLink& other) = default;  // the run-time state starts afresh
  QORValueLink& operator=(const QORValueLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "VL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  // The text of a value read into results ("%d", "%u" or "%10.3f" by memory type and flags); v is
  // the scaled value, used when scaling applies.
  std::string Format(QORResults& results, float v) const;

  int32_t Device = 0;
  int32_t MemoryType = 0;
  int32_t Address = 0;
  uint8_t Bit = 0;
  ColorRows Rows = {};
  int32_t Spare = 14;
  int32_t ColorRange = 0;      // 1: text and background colours from the value's row
  uint8_t Justification = 22;  // 21 left, 22 right, 23 centre
  TFontData Font = TFontData::TextLinkDefaults();
  int32_t Scaling = 0;
  int32_t Signed = 0;  // 1: integers shown signed
  int32_t RawOffset = 1;
  float RangeLow = 6400.0f, RangeHigh = 32000.0f;
  float ScaleLow = 0.0f, ScaleHigh = 100.0f;

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORValueLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORValueLink& c, opstream& os);
  };

 private:
  TLinkResults results_;
};
