#pragma once
// A bar inside its rectangle whose length follows a PLC value, optionally scaled from a raw range:
// empty at display low, full at display high, in the colours of the row the value selects.
#include "pages/ColorValueRow.h"
#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"

class QORBarLink : public QORCtrl {
 public:
  enum TDirection : int32_t { Up = 25, Down = 26, Left = 27, Right = 28 };

  QORBarLink();
  explicit QORBarLink(TStreamableInit) : QORBarLink() {}
  QORBarLink(const QORBarLink& other) = default;  // the run-time state starts afresh
  QORBarLink& operator=(const QORBarLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "BL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  // The bar's moving edge for the scaled value v, kept inside the rectangle (NaN has none: false).
  bool Edge(float v, int32_t* edge) const;

  int32_t Device = 0;
  int32_t MemoryType = 0;
  int32_t Address = 0;
  ColorRows Rows = {};
  int32_t Scaling = 0;    // 1: the value is scaled from the raw range to the scale range
  int32_t RawOffset = 1;  // passed to ScaleValue
  int32_t Direction = Right;
  float RangeLow = 6400.0f, RangeHigh = 32000.0f;
  float ScaleLow = 0.0f, ScaleHigh = 100.0f;
  float DisplayLow = 0.0f, DisplayHigh = 100.0f;

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORBarLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORBarLink& c, opstream& os);
  };

 private:
  void Paint(QORDrawContext& dc, float v, const ColorValueRow& row, int32_t edge);

  TLinkResults results_;
};
