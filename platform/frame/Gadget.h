#pragma once
// Gadgets: the parts of a gadget window (toolbar, palette, status bar). A gadget has a command id,
// a border, bounds inside its window and a desired size; the window lays them out in a row and
// paints them. TSeparatorGadget is an empty gap.
#include <string>

#include "platform/base/WinTypes.h"

class QPainter;
class TGadgetWindow;

class TGadget {
 public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };
  explicit TGadget(int id = 0, TBorderStyle style = None);
  virtual ~TGadget();
  TGadget(const TGadget&) = delete;
  TGadget& operator=(const TGadget&) = delete;

  int GetId() const { return id_; }
  TGadgetWindow* GetGadgetWindow() const { return window_; }
  const TRect& GetBounds() const { return bounds_; }
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  bool GetEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  // Takes what is left of the window's width (the status bar's hint area).
  bool WideAsPossible = false;

  // The size the gadget wants, borders included.
  virtual void GetDesiredSize(TSize& size);
  virtual void SetBounds(const TRect& bounds);
  // Asks the window's frame whether the gadget's command is available (buttons).
  virtual void CommandEnable() {}
  // Called a few times a second while the window exists (the clock).
  virtual void IdleAction() {}
  void Invalidate();

  // The gadget window's side (platform/ only).
  virtual void Paint(QPainter& p);
  virtual void MouseEnter(const TPoint& p);
  virtual void MouseLeave(const TPoint& p);
  virtual void MouseMove(const TPoint& p);
  virtual void LButtonDown(const TPoint& p);
  virtual void LButtonUp(const TPoint& p);
  virtual std::string GetToolTipText() const { return {}; }
  virtual void Inserted() {}
  virtual void Removed() {}
  void AttachTo(TGadgetWindow* window) { window_ = window; }

 protected:
  int BorderWidth() const { return borderStyle_ == None ? 0 : 1; }
  TRect InnerRect() const;  // bounds without border
  void PaintBorder(QPainter& p);

 private:
  int id_;
  TBorderStyle borderStyle_;
  TGadgetWindow* window_ = nullptr;
  TRect bounds_;
  bool enabled_ = true;
  bool visible_ = true;
};

class TSeparatorGadget : public TGadget {
 public:
  // size 0: the usual gap of 6 pixels
  explicit TSeparatorGadget(int size = 0);
  void GetDesiredSize(TSize& size) override;

 private:
  int size_;
};
