#pragma once
// A window that lays out and paints a row of gadgets (the base of the toolbar, the palette and the
// status bar). It owns its gadgets, passes the mouse to the gadget under it, shows tool tips and
// command hints, and asks its frame a few times a second which commands are available.
#include <vector>

#include "platform/frame/Gadget.h"
#include "platform/window/Window.h"

class TGadgetWindow : public TWindow {
 public:
  enum TTileDirection { Horizontal, Vertical };
  enum THintMode { PressHints, NoHints, EnterHints };
  enum TPlacement { Before, After };

  // fontPoints 0: the gadget font of 10 points
  explicit TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                         int fontPoints = 0);
  ~TGadgetWindow() override;  // deletes its gadgets

  // Takes the gadget over. sibling null: at the end (After) or at the start (Before).
  void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr);
  // Hands the gadget back to the caller.
  TGadget* Remove(TGadget& gadget);
  TGadget* GadgetWithId(int id) const;
  TGadget* FirstGadget() const { return gadgets_.empty() ? nullptr : gadgets_.front(); }
  TGadget* NextGadget(TGadget& gadget) const;
  int NumGadgets() const { return int(gadgets_.size()); }

  void SetHintMode(THintMode mode) { hintMode_ = mode; }
  THintMode GetHintMode() const { return hintMode_; }
  void EnableTooltip(bool enable = true) { tooltips_ = enable; }
  bool TooltipsEnabled() const { return tooltips_; }
  TTileDirection GetDirection() const { return direction_; }
  int GetFontPoints() const { return fontPoints_; }
  int GetFontHeight() const;        // pixel height of a line of the gadget font
  int GetAverageCharWidth() const;  // of the gadget font

  virtual void GetDesiredSize(TSize& size);
  void LayoutSession();  // lays the gadgets out again and repaints
  // Shows the hint text of a command in the frame's status bar; -1 clears it.
  void SetHintCommand(int id);
  // The frame whose command route the gadgets use: the top-level window above this one.
  TWindow* GetFrame() const;
  // Refreshes the gadgets' command states and runs their idle work.
  void IdleAction();

  // Gadget side (platform/ only).
  void GadgetChangedSize(TGadget& gadget);
  void InvalidateGadget(const TRect& r);
  void PaintAll(QPainter& p);
  void MouseLeftWindow();
  TGadget* GadgetAt(const TPoint& p) const;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  // Room the window keeps around its gadgets on each side (a bar's edges and grip).
  virtual TRect FrameInsets() const { return TRect(0, 0, 0, 0); }
  TRect LayoutArea() const;
  virtual void PaintFrame(QPainter& p);  // what lies around and behind the gadgets
  int Spacing = 0;                       // pixels between gadgets
  TRect Margins{2, 2, 2, 2};             // left, top, right, bottom

 private:
  void Layout(const TRect& area);
  void MouseAt(const TPoint& p, UINT msg);
  std::vector<TGadget*> gadgets_;
  TTileDirection direction_;
  int fontPoints_;
  THintMode hintMode_ = PressHints;
  bool tooltips_ = false;
  TGadget* under_ = nullptr;    // gadget under the mouse
  TGadget* capture_ = nullptr;  // gadget that got the button press
};
