#pragma once
// The pair of arrows beside a spin edit (its buddy): pressing an arrow steps the buddy once on
// release and, while held over the arrow, again at the keyboard's repeat rate.
#include "platform/controls/Control.h"

class TSpinEdit;
class TDC;

constexpr int kSpinnerId = 32679;
constexpr int kSpinnerWidth = 15;
constexpr UINT kSpinDelayTimer = 101;
constexpr UINT kSpinRepeatTimer = 102;

class TSpinner : public TControl {
 public:
  enum TArrow { None = -1, Down = 0, Up = 1 };

  TSpinner(TWindow* parent, TSpinEdit* buddy);
  ~TSpinner() override;

  void SetArrowEnabled(int arrow, bool enabled);
  bool IsArrowEnabled(int arrow) const { return arrow == Up || arrow == Down ? enabled_[arrow] : false; }
  bool IsArrowPressed(int arrow) const { return arrow == Up || arrow == Down ? pressed_[arrow] : false; }
  // The arrow at a point of the client area, when it is enabled; None otherwise.
  int HitTest(const TPoint& point) const;
  TRect ArrowRect(int arrow) const;
  // The delay before the first repeat and the repeat period, from the user's keyboard settings.
  static UINT RepeatDelayMs();
  static UINT RepeatPeriodMs();

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void BuddyGone() { buddy_ = nullptr; }

 protected:
  void SetupWindow() override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point) { EvLButtonDown(modKeys, point); }
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvTimer(UINT id);

 private:
  int ArrowAt(const TPoint& point) const;  // regardless of enabling
  void DrawArrow(TDC& dc, int arrow);
  void RedrawArrow(int arrow);
  void Step();
  void EndPress();

  TSpinEdit* buddy_;
  bool pressed_[2] = {false, false};
  bool enabled_[2] = {true, true};
  float amount_ = 0;
  int pressedArrow_ = None;
  UINT timer_ = 0;
  TPoint pointer_;
  DECLARE_RESPONSE_TABLE(TSpinner);
};
