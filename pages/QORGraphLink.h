#pragma once
// A trend: a PLC value sampled every interval of local clock seconds, optionally scaled, drawn as a
// line whose newest sample sits at the right edge. The history lives as long as the object.
#include <deque>

#include "pages/LinkSupport.h"
#include "pages/QORCtrl.h"

class QORGraphLink : public QORCtrl {
 public:
  static constexpr int32_t PageWidth = 1268;  // no trend holds more samples than the page is wide

  QORGraphLink();
  explicit QORGraphLink(TStreamableInit) : QORGraphLink() {}
  QORGraphLink(const QORGraphLink& other) = default;  // starts with an empty history
  QORGraphLink& operator=(const QORGraphLink&) = delete;

  void ExportCSV(std::string& line) const override;  // the "GL" line
  void Update(QORDrawContext& dc) override;
  void Draw(QORDrawContext& dc) override;

  // Newest first, in scaled units.
  const std::deque<float>& GetHistory() const { return run_.Value.History; }
  // The samples held at most: the rectangle's width, at least 1, at most the page's width.
  size_t Capacity() const;
  // Seconds between samples and page units between trace points: a negative interval counts as 1.
  int32_t EffectiveInterval() const { return SampleInterval < 0 ? 1 : SampleInterval; }
  // The y of a sample, limited to top + 1 .. bottom - 2.
  int32_t SampleY(float v) const;

  int32_t Device = 0;
  int32_t MemoryType = 0;
  int32_t Address = 0;
  COLORREF TraceColor = RGB(0, 0, 255);
  COLORREF BackgroundColor = RGB(128, 128, 128);
  int32_t SampleInterval = 1;  // seconds; 0 samples on every update
  int32_t Scaling = 0;
  int32_t RawOffset = 1;
  float RangeLow = 6400.0f, RangeHigh = 32000.0f;
  float ScaleLow = 0.0f, ScaleHigh = 100.0f;
  float DisplayLow = 0.0f, DisplayHigh = 100.0f;

  class Streamer {
   public:
    static constexpr uint32_t ClassVersion = 4;
    static void Read(QORGraphLink& c, ipstream& is, uint32_t classVersion);
    static void Write(const QORGraphLink& c, opstream& os);
  };

 private:
  enum class TSample { Taken, Failed, Invalid, None, Stop };
  TSample Sample(QORDrawContext& dc);
  void DrawTrace(QORDrawContext& dc);

  struct TRun {
    std::deque<float> History;  // newest first
    int64_t CurrentSecond = 0;
    int64_t LastSampleSecond = 0;
    int32_t LastReadStatus = 1;  // good until a sampling read fails
  };
  TNotCopied<TRun> run_;
  TLinkResults results_;
};
