/*
 * Arranges control bars in rows and sizes the harbor around them. The rows_ lists alone decide
 * which bars are docked and in what order; Insert and Remove change them and then call Layout,
 * which derives all positions from the bars' desired sizes. Bars can be docked before the harbor
 * has a window, because SetupWindow lays them out once it exists.
 */
#include "platform/frame/DockableControlBar.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/GadgetPaint.h"

namespace {

constexpr int kGrip = 9;  // the grip at the bar's left end

class THarborWidget : public QWidget {
 public:
  explicit THarborWidget(QWidget* parent) : QWidget(parent) {
    // The harbor fills itself in the button face colour, which shows where a row of bars is
    // shorter than the harbor is wide.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SysQColor(COLOR_BTNFACE));
    setPalette(pal);
  }
};

}  // namespace

TDockableControlBar::TDockableControlBar(TWindow* parent, TTileDirection direction, int fontPoints)
    : TGadgetWindow(parent, direction, fontPoints) {
  SetHintMode(EnterHints);
}

TRect TDockableControlBar::FrameInsets() const {
  // The four values are margins, not a position: 1 + 9 = 10 pixels on the left leave room for the
  // edge and the grip, and 1 pixel is kept on the other sides.
  return TRect(1 + kGrip, 1, 1, 1);
}

void TDockableControlBar::PaintFrame(QPainter& p) {
  TGadgetWindow::PaintFrame(p);
  QWidget* w = GetWidget();
  QRect r(0, 0, w->width() - 1, w->height() - 1);
  DrawEdge3D(p, r, SysQColor(COLOR_BTNHIGHLIGHT), SysQColor(COLOR_BTNSHADOW));
  // two raised grip lines
  for (int x : {3, 6}) {
    QRect g(x, 3, 2, w->height() - 7);
    DrawEdge3D(p, g, SysQColor(COLOR_BTNHIGHLIGHT), SysQColor(COLOR_BTNSHADOW));
  }
}

THarbor::THarbor(TDecoratedFrame& frame) : TWindow(&frame) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

QWidget* THarbor::CreateWidget(QWidget* parentWidget) {
  return new THarborWidget(parentWidget);
}

void THarbor::SetupWindow() {
  TWindow::SetupWindow();
  // A child that is in no row would get no position from Layout, so it is hidden.
  for (TWindow* c : GetChildren())
    if (c->GetWidget() && !IsDocked(*static_cast<TDockableControlBar*>(c))) c->Show(SW_HIDE);
  Layout();
}

bool THarbor::IsDocked(const TDockableControlBar& bar) const {
  for (const auto& row : rows_)
    if (std::find(row.begin(), row.end(), &bar) != row.end()) return true;
  return false;
}

void THarbor::Insert(TDockableControlBar& bar, TAbsLocation, const TPoint* where) {
  // Taking the bar out first keeps it from standing in two places, and the point is then measured
  // against the rows that remain.
  if (IsDocked(bar)) Remove(bar);
  if (bar.GetParent() != this) bar.SetParent(this);
  if (HWindow && !bar.HWindow) bar.Create();
  // Without a point, or with one below the last row, the bar starts a new row at the end.
  size_t row = rows_.size();
  if (where) {
    int y = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
      int h = 0;
      for (TDockableControlBar* b : rows_[i]) {
        TSize s;
        b->GetDesiredSize(s);
        h = std::max(h, s.cy);
      }
      // With rows 28 and 26 high, y = 30 is not below 28 but is below 54, so the second row is
      // chosen.
      if (where->y < y + h) {
        row = i;
        break;
      }
      y += h;
    }
  }
  if (row == rows_.size()) rows_.emplace_back();
  auto& r = rows_[row];
  // keep the row ordered by the point's x: bars docked further right come later
  size_t at = r.size();
  if (where) {
    int x = 0;
    for (size_t i = 0; i < r.size(); ++i) {
      TSize s;
      r[i]->GetDesiredSize(s);
      // With bars 100 and 80 wide, x = 120 falls in the second one, and the new bar goes in before
      // it. A point beyond the last bar appends.
      if (where->x < x + s.cx) {
        at = i;
        break;
      }
      x += s.cx;
    }
  }
  r.insert(r.begin() + ptrdiff_t(at), &bar);
  // Shows a bar that an earlier Remove hid, without activating it.
  if (bar.HWindow) bar.Show(SW_SHOWNA);
  Layout();
}

void THarbor::Remove(TDockableControlBar& bar) {
  for (auto& row : rows_) row.erase(std::remove(row.begin(), row.end(), &bar), row.end());
  // Emptied rows go, so each remaining row holds at least one bar. The bar itself is only hidden
  // and stays a child of the harbor.
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const auto& r) { return r.empty(); }),
              rows_.end());
  if (bar.HWindow) bar.Show(SW_HIDE);
  Layout();
}

// Bars stand side by side at their desired widths, and each row is as high as its tallest bar:
// heights 28 and 24 put the next row at y = 28.
void THarbor::Layout() {
  QWidget* w = GetWidget();
  if (!w) return;
  int y = 0;
  for (auto& row : rows_) {
    int x = 0, h = 0;
    for (TDockableControlBar* b : row) {
      TSize s;
      b->GetDesiredSize(s);
      if (QWidget* bw = b->GetWidget()) bw->setGeometry(x, y, s.cx, s.cy);
      x += s.cx;
      h = std::max(h, s.cy);
    }
    y += h;
  }
  w->setFixedHeight(y);
  // With no rows the height is 0 and the harbor disappears; the first docked bar brings it back.
  w->setVisible(y > 0);
}

LRESULT THarbor::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT || msg == WM_ERASEBKGND) return 0;  // the bars cover it; the widget fills the rest
  return TWindow::WindowProc(msg, w, l);
}
