#pragma once
// A polygon of up to eight points painted in the colour of the row its PLC value selects; rows with
// two colours blink. Only the first point-count points are drawn, hit-tested and moved.
#include <array>

#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"

class QORPolyFillLink : public QORCtrl {
 public:
  static constexpr int MaxPoints = 8;

  QORPolyFillLink();
  explicit QORPolyFillLink(TStreamableInit) : QORPolyFillLink() {}
  QORPolyFillLink(const QORPolyFillLink& other) = default;  // the run-time state starts afresh
  QORPolyFillLink& operator=(const QORPolyFillLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "PFL" line: all eight points
  // Inside the polygon of the points in use, winding rule.
  bool HitTest(const TPoint& p) const override;
  // Inside the bounding box of that polygon, every edge inclusive.
  bool ContainsRect(const TRect& r) const override;
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  // Moves the points in use; the caller moves the rectangle.
  void OffsetPoints(int32_t dx, int32_t dy);
  // The point count as read or set, bounded to the eight points there are.
  int UsedPoints() const;

  int32_t Device = 0;
  int32_t MemoryType = 0;
  int32_t Address = 0;
  uint8_t Bit = 0;
  ColorRows Rows = {};
  int32_t Spare = 14;
  int32_t PointCount = 3;  // kept as read; only UsedPoints of them are used
  std::array<TPoint, MaxPoints> Points = {TPoint(40, 10), TPoint(10, 70), TPoint(70, 70)};

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORPolyFillLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORPolyFillLink& c, opstream& os);
  };

 private:
  TLinkArea Area() const;

  TNotCopied<uint8_t> lastPhase_;
  TLinkResults results_;
};
