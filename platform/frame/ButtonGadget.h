#pragma once
// A bar button with a glyph from the bitmap resource of its id: a click posts WM_COMMAND with the
// id to the frame; exclusive buttons of a group stay pressed one at a time. Its command enabler
// greys it when the command is not available.
#include "platform/frame/Gadget.h"

class TButtonGadget : public TGadget {
 public:
  enum TType { Command, Exclusive, NonExclusive };
  enum TState { Up, Down, Indeterminate };
  TButtonGadget(int bitmapResId, int id, TType type = Command, bool enableHint = false, TState state = Up,
                bool repeat = false);

  TType GetButtonType() const { return type_; }
  TState GetButtonState() const { return state_; }
  // Down on an exclusive button releases the other exclusive buttons of its group.
  void SetButtonState(TState state);
  int GetBitmapId() const { return bitmapId_; }

  void GetDesiredSize(TSize& size) override;
  void CommandEnable() override;
  // What a click does: the state change of its type, then the command.
  virtual void Activate();

  void Paint(QPainter& p) override;
  void MouseEnter(const TPoint& p) override;
  void MouseLeave(const TPoint& p) override;
  void MouseMove(const TPoint& p) override;
  void LButtonDown(const TPoint& p) override;
  void LButtonUp(const TPoint& p) override;
  std::string GetToolTipText() const override;

 private:
  void ReleaseGroup();
  int bitmapId_;
  TType type_;
  TState state_;
  bool pressed_ = false;  // the mouse holds it down
  bool tracking_ = false;
};
