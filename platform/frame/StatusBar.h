#pragma once
// The message bar and the status bar: a row of panes whose first one is the hint area, where the
// frame shows command hints while a menu item is highlighted or the mouse is over a bar button.
#include "platform/base/CommandIds.h"
#include "platform/frame/GadgetWindow.h"
#include "platform/frame/TextGadget.h"

constexpr int IDG_MESSAGE = 0x7FFE;  // the hint area

class TMessageBar : public TGadgetWindow {
 public:
  explicit TMessageBar(TWindow* parent = nullptr, int fontPoints = 0);
  void SetHintText(const char* text);  // null or empty clears it
  const std::string& GetHintText() const;
  TTextGadget* GetHintGadget() const { return hint_; }

 protected:
  TTextGadget* hint_;
};

class TStatusBar : public TMessageBar {
 public:
  explicit TStatusBar(TWindow* parent = nullptr, TGadget::TBorderStyle borderStyle = TGadget::Recessed,
                      unsigned modeIndicators = 0, int fontPoints = 0);
  void EnableSizeGrip(bool enable = true) { sizeGrip_ = enable; }

 protected:
  void SetupWindow() override;
  TRect FrameInsets() const override;
  void PaintFrame(QPainter& p) override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void PlaceGrip();
  bool sizeGrip_ = true;
};
