/*
 * Turns a list of gadgets into a laid-out, painted and mouse-driven row or column. Inserting,
 * removing or resizing a gadget ends in LayoutSession, which gives each visible gadget its bounds;
 * painting and hit testing then read those bounds. Mouse messages come in through WindowProc and
 * go to MouseAt, which tracks the hovered gadget and the pressed one. SetupWindow starts the timer
 * that drives IdleAction, so nothing is laid out or refreshed by timer before the window exists.
 */
#include "platform/frame/GadgetWindow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/GadgetPaint.h"
#include "platform/window/WindowImpl.h"

namespace {

constexpr UINT_PTR kIdleTimer = 0x7A11;
constexpr UINT kIdlePeriodMs = 200;

// Keeps the window's handle instead of a pointer and looks the window up at each event. An event
// that comes when the handle no longer leads to a gadget window paints nothing and shows no tip.
class TGadgetWidget : public QWidget {
 public:
  TGadgetWidget(HWND owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    // Without tracking, Qt reports moves only while a button is held, and gadgets would get no
    // hover changes.
    setMouseTracking(true);
    // Qt does not clear the background for an opaque widget, so PaintFrame has to cover the whole
    // area; an override that leaves a part out shows old pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  TGadgetWindow* Window() const { return dynamic_cast<TGadgetWindow*>(GetWindowPtr(owner_)); }
  void paintEvent(QPaintEvent*) override {
    if (TGadgetWindow* w = Window()) {
      QPainter p(this);
      p.setFont(GadgetFont(w->GetFontPoints()));
      w->PaintAll(p);
    }
  }
  void leaveEvent(QEvent* e) override {
    if (TGadgetWindow* w = Window()) w->MouseLeftWindow();
    QWidget::leaveEvent(e);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* he = static_cast<QHelpEvent*>(e);
      TGadgetWindow* w = Window();
      TGadget* g = w && w->TooltipsEnabled() ? w->GadgetAt(TPoint(he->pos().x(), he->pos().y())) : nullptr;
      std::string text = g ? g->GetToolTipText() : std::string();
      // Text can only be non-empty when a gadget was found, so g is not null in the other branch.
      if (text.empty()) {
        QToolTip::hideText();
      } else {
        const TRect& b = g->GetBounds();
        // The rectangle ties the tip to the gadget: Qt hides it once the mouse leaves those
        // bounds.
        QToolTip::showText(he->globalPos(), PlainTextForQt(FromBytes(text)), this,
                           QRect(b.left, b.top, b.Width(), b.Height()));
      }
      return true;
    }
    return QWidget::event(e);
  }

 private:
  HWND owner_;
};

}  // namespace

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, int fontPoints)
    : TWindow(parent), direction_(direction), fontPoints_(fontPoints > 0 ? fontPoints : 10) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

TGadgetWindow::~TGadgetWindow() {
  // The window goes first, while the gadgets still exist; after that they are detached and deleted
  // from the end of the list.
  Destroy();
  while (!gadgets_.empty()) {
    TGadget* g = gadgets_.back();
    gadgets_.pop_back();
    g->AttachTo(nullptr);
    delete g;
  }
}

void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  // A gadget sits in one window at a time, and in its list once. This has to come before the
  // search below, because removing from this same list would invalidate the iterator.
  if (gadget.GetGadgetWindow()) gadget.GetGadgetWindow()->Remove(gadget);
  // With gadgets a and b, inserting x After a gives a, x, b, and Before a gives x, a, b. A sibling
  // that is not in the list leaves the iterator at the end, so x is appended for either placement.
  auto at = std::find(gadgets_.begin(), gadgets_.end(), sibling);
  if (!sibling)
    at = placement == After ? gadgets_.end() : gadgets_.begin();
  else if (at != gadgets_.end() && placement == After)
    ++at;
  gadgets_.insert(at, &gadget);
  gadget.AttachTo(this);
  gadget.Inserted();
  if (HWindow) LayoutSession();
}

TGadget* TGadgetWindow::Remove(TGadget& gadget) {
  auto it = std::find(gadgets_.begin(), gadgets_.end(), &gadget);
  if (it == gadgets_.end()) return nullptr;
  // Both calls come while the gadget is still attached; after AttachTo(nullptr) it has no window
  // to turn to.
  gadget.Removed();
  gadget.Invalidate();
  gadgets_.erase(it);
  gadget.AttachTo(nullptr);
  // The caller may delete the gadget next, so the mouse state must not keep pointing at it.
  if (under_ == &gadget) under_ = nullptr;
  if (capture_ == &gadget) capture_ = nullptr;
  if (HWindow) LayoutSession();
  return &gadget;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const {
  for (TGadget* g : gadgets_)
    if (g->GetId() == id) return g;
  return nullptr;
}

TGadget* TGadgetWindow::NextGadget(TGadget& gadget) const {
  auto it = std::find(gadgets_.begin(), gadgets_.end(), &gadget);
  return it == gadgets_.end() || ++it == gadgets_.end() ? nullptr : *it;
}

int TGadgetWindow::GetFontHeight() const {
  return QFontMetrics(GadgetFont(fontPoints_)).height();
}
int TGadgetWindow::GetAverageCharWidth() const {
  return QFontMetrics(GadgetFont(fontPoints_)).averageCharWidth();
}

// Adds lengths along the row and takes the largest size across it. Two visible gadgets of 20x16
// and 30x18 in a horizontal window with Spacing 4, margins of 2 and no insets give 20 + 4 + 30 + 4
// = 58 by 18 + 4 = 22.
void TGadgetWindow::GetDesiredSize(TSize& size) {
  int along = 0, across = 0;
  bool first = true;
  for (TGadget* g : gadgets_) {
    if (!g->IsVisible()) continue;
    TSize s;
    g->GetDesiredSize(s);
    along += (first ? 0 : Spacing) + (direction_ == Horizontal ? s.cx : s.cy);
    across = std::max(across, direction_ == Horizontal ? s.cy : s.cx);
    first = false;
  }
  TRect in = FrameInsets();
  int extraX = in.left + in.right + Margins.left + Margins.right;
  int extraY = in.top + in.bottom + Margins.top + Margins.bottom;
  size = direction_ == Horizontal ? TSize(along + extraX, across + extraY)
                                  : TSize(across + extraX, along + extraY);
}

TRect TGadgetWindow::LayoutArea() const {
  TRect c = GetClientRect();
  TRect in = FrameInsets();
  return TRect(c.left + in.left, c.top + in.top, c.right - in.right, c.bottom - in.bottom);
}

void TGadgetWindow::Layout(const TRect& area) {
  TRect inner(area.left + Margins.left, area.top + Margins.top, area.right - Margins.right,
              area.bottom - Margins.bottom);
  std::vector<TSize> sizes(gadgets_.size());
  int fixed = 0, wide = 0, across = 0, visible = 0;
  for (size_t i = 0; i < gadgets_.size(); ++i) {
    if (!gadgets_[i]->IsVisible()) continue;
    gadgets_[i]->GetDesiredSize(sizes[i]);
    ++visible;
    fixed += direction_ == Horizontal ? sizes[i].cx : sizes[i].cy;
    if (gadgets_[i]->WideAsPossible) ++wide;
    across = std::max(across, direction_ == Horizontal ? sizes[i].cy : sizes[i].cx);
  }
  // Space left over after the desired lengths and the gaps. An inner width of 200 with gadgets of
  // 50 and 30 and Spacing 4 leaves 116: one WideAsPossible gadget gets it all, two get 58 each.
  // When it is negative nothing shrinks, and the row runs past the edge.
  int room = (direction_ == Horizontal ? inner.Width() : inner.Height()) - fixed -
             Spacing * std::max(0, visible - 1);
  int pos = direction_ == Horizontal ? inner.left : inner.top;
  int rowAcross = direction_ == Horizontal ? inner.Height() : inner.Width();
  for (size_t i = 0; i < gadgets_.size(); ++i) {
    TGadget* g = gadgets_[i];
    if (!g->IsVisible()) continue;
    int length = direction_ == Horizontal ? sizes[i].cx : sizes[i].cy;
    if (g->WideAsPossible && wide > 0 && room > 0) length += room / wide;
    int own = direction_ == Horizontal ? sizes[i].cy : sizes[i].cx;
    // In a row 24 high, a borderless gadget of 16 keeps its 16 and is moved down by 4, while
    // separators and bordered gadgets fill the 24. A gadget of 30 keeps 30 with an offset of -3,
    // so it sticks out on both sides.
    int extent = std::max(own, rowAcross);
    if (dynamic_cast<const TSeparatorGadget*>(g) == nullptr && own < rowAcross &&
        g->GetBorderStyle() == TGadget::None)
      extent = own;  // controls keep their own height, centred
    int offset = (rowAcross - extent) / 2;
    TRect b = direction_ == Horizontal
                  ? TRect(pos, inner.top + offset, pos + length, inner.top + offset + extent)
                  : TRect(inner.left + offset, pos, inner.left + offset + extent, pos + length);
    g->SetBounds(b);
    pos += length + Spacing;
  }
  (void)across;
}

void TGadgetWindow::LayoutSession() {
  if (!HWindow) return;
  Layout(LayoutArea());
  Invalidate(true);
  if (QWidget* w = GetWidget()) w->update();
}

// One gadget's size moves those behind it and changes the shared spare room, so the whole row is
// laid out again.
void TGadgetWindow::GadgetChangedSize(TGadget&) {
  LayoutSession();
}

void TGadgetWindow::InvalidateGadget(const TRect& r) {
  if (QWidget* w = GetWidget()) w->update(r.left, r.top, r.Width(), r.Height());
}

void TGadgetWindow::PaintFrame(QPainter& p) {
  QWidget* w = GetWidget();
  p.fillRect(QRect(0, 0, w->width(), w->height()), SysQColor(COLOR_BTNFACE));
}

void TGadgetWindow::PaintAll(QPainter& p) {
  PaintFrame(p);
  for (TGadget* g : gadgets_)
    if (g->IsVisible() && !g->GetBounds().IsEmpty()) {
      // Each gadget starts from the same painter state, with the gadget font set; a pen or clip it
      // changes does not reach the next one.
      p.save();
      g->Paint(p);
      p.restore();
    }
}

TGadget* TGadgetWindow::GadgetAt(const TPoint& p) const {
  for (TGadget* g : gadgets_)
    if (g->IsVisible() && g->GetBounds().Contains(p)) return g;
  return nullptr;
}

void TGadgetWindow::MouseAt(const TPoint& p, UINT msg) {
  TGadget* g = GadgetAt(p);
  // Hover changes wait while a gadget holds the button press, so a drag across the row sends no
  // enter or leave calls.
  if (g != under_ && !capture_) {
    if (under_) under_->MouseLeave(p);
    under_ = g;
    if (under_) under_->MouseEnter(p);
  }
  TGadget* target = capture_ ? capture_ : g;
  if (!target) return;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A disabled gadget takes the capture too. It gets no button call, but the drag does not go
      // to its neighbours.
      capture_ = target;
      if (target->GetEnabled()) target->LButtonDown(p);
      break;
    case WM_LBUTTONUP:
      capture_ = nullptr;
      if (target->GetEnabled()) target->LButtonUp(p);
      // Catches up on the hover change held back during the press: pressed on a and released over
      // b, a gets MouseLeave and then b gets MouseEnter.
      if (g != under_) {
        if (under_) under_->MouseLeave(p);
        under_ = g;
        if (under_) under_->MouseEnter(p);
      }
      break;
    default:
      target->MouseMove(p);
  }
}

void TGadgetWindow::MouseLeftWindow() {
  // During a press the hover state stays as it is; the release in MouseAt settles it.
  if (under_ && !capture_) {
    under_->MouseLeave(TPoint(-1, -1));
    under_ = nullptr;
  }
}

LRESULT TGadgetWindow::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      // The signed casts keep positions left of or above the window negative, as a captured drag
      // can produce: a low word of 0xFFFB is -5, not 65531.
      MouseAt(TPoint(int16_t(LOWORD(uintptr_t(l))), int16_t(HIWORD(uintptr_t(l)))), msg);
      return 0;
    case WM_SIZE:
      TWindow::WindowProc(msg, w, l);
      Layout(LayoutArea());
      return 0;
    case WM_TIMER:
      if (w == kIdleTimer) {
        IdleAction();
        return 0;
      }
      break;
    case WM_PAINT:
    case WM_ERASEBKGND:
      return 0;  // the widget paints the gadgets itself
    default:
      break;
  }
  return TWindow::WindowProc(msg, w, l);
}

QWidget* TGadgetWindow::CreateWidget(QWidget* parentWidget) {
  return new TGadgetWidget(HWindow, parentWidget);
}

void TGadgetWindow::SetupWindow() {
  TWindow::SetupWindow();
  SetTimer(kIdleTimer, kIdlePeriodMs);
  // Runs before the first layout, so that layout already sees the gadgets' refreshed command
  // states.
  IdleAction();
  LayoutSession();
}

// Stops at the nearest decorated frame above; without one the call has no effect.
void TGadgetWindow::SetHintCommand(int id) {
  for (TWindow* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<TDecoratedFrame*>(w)) {
      frame->SetHintCommand(id);
      return;
    }
}

TWindow* TGadgetWindow::GetFrame() const {
  TWindow* w = const_cast<TGadgetWindow*>(this);
  while (w->GetParent()) w = w->GetParent();
  return w;
}

void TGadgetWindow::IdleAction() {
  // Loops over a copy, so gadgets inserted or removed by these calls do not invalidate the
  // iteration. An inserted one gets its turn at the next pass.
  for (TGadget* g : std::vector<TGadget*>(gadgets_)) {
    g->CommandEnable();
    g->IdleAction();
  }
}
