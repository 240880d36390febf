#pragma once
// Dockable control bars and the harbor that docks them: bars sit in rows at the top of a decorated
// frame, each with a raised edge and a grip, in the order they were docked.
#include <string>
#include <vector>

#include "platform/frame/GadgetWindow.h"

class TDecoratedFrame;

class TDockableControlBar : public TGadgetWindow {
 public:
  explicit TDockableControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                               int fontPoints = 0);
  // The bar's caption (shown when it floats; kept as its title).
  void SetCaption(const char* caption) { TWindow::SetCaption(caption); }

 protected:
  TRect FrameInsets() const override;
  void PaintFrame(QPainter& p) override;
};

enum TAbsLocation { alNone = 0, alTop, alBottom, alLeft, alRight };

class THarbor : public TWindow {
 public:
  explicit THarbor(TDecoratedFrame& frame);
  // Docks the bar: with a point, in the row at that height to the right of the bars left of it;
  // without one, in a new row below the others. Creates the bar's window when the harbor has one.
  void Insert(TDockableControlBar& bar, TAbsLocation location = alTop, const TPoint* where = nullptr);
  // Takes the bar out of the docking area and hides it; the bar object stays a child of the harbor.
  void Remove(TDockableControlBar& bar);
  bool IsDocked(const TDockableControlBar& bar) const;
  void Layout();  // places the bars again (their sizes may have changed)

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  std::vector<std::vector<TDockableControlBar*>> rows_;
};
