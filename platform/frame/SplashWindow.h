#pragma once
// The framework's splash window: a bitmap with an optional status line and progress gauge over its
// bottom band.
// It closes itself at the first time-out tick or mouse click after the gauge has passed 94 %.
#include <string>

#include "platform/window/Window.h"

class QRect;

class TSplashWindow : public TWindow {
 public:
  enum TStyle : uint32_t { None = 0, ShrinkToFit = 1, MakeGauge = 2, MakeStatic = 4, CaptureMouse = 8 };
  // width x height is the window (ShrinkToFit: the bitmap's size); timeOutMs the tick period (0: none).
  TSplashWindow(int bitmapId, int width, int height, uint32_t style, UINT timeOutMs,
                const char* title = nullptr);

  void SetText(const char* text);
  const std::string& GetText() const { return text_; }
  void SetPercentDone(int percent);
  int GetPercentDone() const { return percent_; }

  static constexpr int TextHeight = 20;
  static constexpr int GaugeHeight = 18;  // with its frame

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvTimer(UINT id);
  void EvLButtonDown(UINT modKeys, const TPoint& point);

 private:
  void CloseWhenDone();
  QRect TextRect() const;
  QRect GaugeRect() const;
  void Refresh();
  int bitmapId_;
  int width_, height_;
  uint32_t style_;
  UINT timeOut_;
  std::string text_;
  int percent_ = 0;

  DECLARE_RESPONSE_TABLE(TSplashWindow);
};
