/*
 * Draws a toolbar button and turns mouse input into a state change and a posted command. Pressing
 * and dragging only alter the temporary pressed look; a release inside the bounds calls Activate,
 * which sets the lasting state and posts the id to the frame. In the other direction,
 * CommandEnable asks the frame whether the command is available and checked, and takes the answer
 * over into the button. Glyph images are shared by all buttons through one cache.
 */
#include "platform/frame/ButtonGadget.h"

#include <QPainter>
#include <map>

#include "platform/base/UiCommandEnabler.h"
#include "platform/frame/GadgetPaint.h"
#include "platform/frame/GadgetWindow.h"
#include "platform/services/ResourceImages.h"

namespace {

constexpr int kWidth = 23, kHeight = 22;  // the classic toolbar button for 16 x 16 glyphs

// Loads each bitmap once and keeps it until the program ends, a null result included. The returned
// reference stays valid while other glyphs are added, because std::map does not move its elements.
const QImage& Glyph(int id) {
  static std::map<int, QImage> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, LoadBitmapImage(id)).first;
  return it->second;
}

// The glyph's shape in one colour: the greyed look draws it twice, highlight below shadow.
QImage Silhouette(const QImage& glyph, const QColor& c) {
  // ARGB32 stores one QRgb per pixel, which the cast of the scan line below relies on.
  QImage s = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < s.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(s.scanLine(y));
    for (int x = 0; x < s.width(); ++x) {
      QRgb v = line[x];
      // light pixels of the glyph fade out; dark ones make the embossed shape
      bool ink = qAlpha(v) > 0 && qGray(v) < 160;
      line[x] = ink ? c.rgba() : qRgba(0, 0, 0, 0);
    }
  }
  return s;
}

// Windows' dithered face of a button that is down (checked) but not pushed.
void PaintChecked(QPainter& p, const QRect& r) {
  // Highlight on one diagonal and face colour on the other make a 2 x 2 checkerboard, which the
  // brush repeats over the whole rectangle.
  QImage pattern(2, 2, QImage::Format_RGB32);
  pattern.setPixel(0, 0, SysQColor(COLOR_BTNHIGHLIGHT).rgb());
  pattern.setPixel(1, 1, SysQColor(COLOR_BTNHIGHLIGHT).rgb());
  pattern.setPixel(1, 0, SysQColor(COLOR_BTNFACE).rgb());
  pattern.setPixel(0, 1, SysQColor(COLOR_BTNFACE).rgb());
  p.fillRect(r, QBrush(pattern));
}

}  // namespace

TButtonGadget::TButtonGadget(int bitmapResId, int id, TType type, bool, TState state, bool)
    : TGadget(id, None), bitmapId_(bitmapResId), type_(type), state_(state) {}

void TButtonGadget::GetDesiredSize(TSize& size) {
  size = TSize(kWidth, kHeight);
}

void TButtonGadget::SetButtonState(TState state) {
  // Runs before the equality test, so setting Down again on a button that is already down still
  // releases its neighbours.
  if (state == Down && type_ == Exclusive) ReleaseGroup();
  if (state_ == state) return;
  state_ = state;
  Invalidate();
}

// Walks the bar's gadgets in order and collects each unbroken run of exclusive buttons until the
// run holding this button is complete. With A, B, separator, C, D and this button being D, the
// separator empties the run {A, B}, and {C, D} remains, so only C can be released.
void TButtonGadget::ReleaseGroup() {
  TGadgetWindow* w = GetGadgetWindow();
  if (!w) return;
  // the group: the exclusive buttons next to this one, up to any other kind of gadget
  std::vector<TButtonGadget*> run;
  bool mine = false;
  for (TGadget* g = w->FirstGadget(); g; g = w->NextGadget(*g)) {
    auto* b = dynamic_cast<TButtonGadget*>(g);
    if (b && b->type_ == Exclusive) {
      run.push_back(b);
      mine = mine || b == this;
      continue;
    }
    // The run that just ended is this button's group; going on would clear it.
    if (mine) break;
    run.clear();
  }
  for (TButtonGadget* b : run)
    if (b != this && b->state_ != Up) {
      // An indeterminate neighbour is released too. No command is posted for a released button;
      // only the clicked one reports.
      b->state_ = Up;
      b->Invalidate();
    }
}

void TButtonGadget::CommandEnable() {
  TGadgetWindow* w = GetGadgetWindow();
  TWindow* frame = w ? w->GetFrame() : nullptr;
  // The frame is asked only once it has a window and when the button has a command id; otherwise
  // the enabled state stays as it is.
  if (!frame || !frame->HWindow || GetId() == 0) return;
  TUiCommandEnabler ce(UINT(GetId()), w->HWindow);
  frame->EvCommandEnable(ce);
  SetEnabled(ce.IsEnabled());
  // When the handler gives no check state, a toggle button keeps the one its last click left.
  // Plain command buttons ignore check states.
  if (ce.checked && type_ != Command)
    SetButtonState(ce.GetCheck() == TCommandEnabler::Checked     ? Down
                   : ce.GetCheck() == TCommandEnabler::Unchecked ? Up
                                                                 : Indeterminate);
}

// The state changes before the command is sent, and the command is posted, not sent, so its
// handler runs later from the message queue and finds the new state. An exclusive button that is
// already down stays down but posts its command again; a non-exclusive one in the indeterminate
// state goes down.
void TButtonGadget::Activate() {
  if (type_ == Exclusive)
    SetButtonState(Down);
  else if (type_ == NonExclusive)
    SetButtonState(state_ == Down ? Up : Down);
  TGadgetWindow* w = GetGadgetWindow();
  if (TWindow* frame = w ? w->GetFrame() : nullptr)
    ::PostMessage(frame->HWindow, WM_COMMAND, WPARAM(GetId()), 0);
}

void TButtonGadget::Paint(QPainter& p) {
  const TRect& b = GetBounds();
  QRect r(b.left, b.top, b.Width(), b.Height());
  bool down = pressed_ || state_ == Down;
  p.fillRect(r, SysQColor(COLOR_BTNFACE));
  // Painted before the edges, so that the edge lines end up on top of the pattern. While the mouse
  // holds the button, the plain face shows instead.
  if (state_ == Down && !pressed_) PaintChecked(p, r.adjusted(2, 2, -1, -1));
  QRect outer = r.adjusted(0, 0, -1, -1);
  if (down) {
    DrawEdge3D(p, outer, SysQColor(COLOR_3DDKSHADOW), SysQColor(COLOR_BTNHIGHLIGHT));
    DrawEdge3D(p, outer.adjusted(1, 1, -1, -1), SysQColor(COLOR_BTNSHADOW), SysQColor(COLOR_BTNFACE));
  } else {
    DrawEdge3D(p, outer, SysQColor(COLOR_BTNHIGHLIGHT), SysQColor(COLOR_3DDKSHADOW));
    DrawEdge3D(p, outer.adjusted(1, 1, -1, -1), SysQColor(COLOR_BTNFACE), SysQColor(COLOR_BTNSHADOW));
  }
  const QImage& glyph = Glyph(bitmapId_);
  if (glyph.isNull()) return;
  // Centres the glyph: 16 x 16 in 23 x 22 starts at offset 3, 3. A button that looks down shifts
  // it to 4, 4, so it seems to move with the face.
  int x = r.left() + (r.width() - glyph.width()) / 2 + (down ? 1 : 0);
  int y = r.top() + (r.height() - glyph.height()) / 2 + (down ? 1 : 0);
  if (GetEnabled()) {
    p.drawImage(x, y, glyph);
  } else {
    p.drawImage(x + 1, y + 1, Silhouette(glyph, SysQColor(COLOR_BTNHIGHLIGHT)));
    p.drawImage(x, y, Silhouette(glyph, SysQColor(COLOR_BTNSHADOW)));
  }
}

void TButtonGadget::MouseEnter(const TPoint&) {
  TGadgetWindow* w = GetGadgetWindow();
  if (w && w->GetHintMode() == TGadgetWindow::EnterHints) w->SetHintCommand(GetId());
}

void TButtonGadget::MouseLeave(const TPoint&) {
  TGadgetWindow* w = GetGadgetWindow();
  if (w && w->GetHintMode() == TGadgetWindow::EnterHints) w->SetHintCommand(-1);
}

void TButtonGadget::LButtonDown(const TPoint&) {
  pressed_ = tracking_ = true;
  Invalidate();
  TGadgetWindow* w = GetGadgetWindow();
  if (w && w->GetHintMode() == TGadgetWindow::PressHints) w->SetHintCommand(GetId());
}

// Dragging out of the bounds raises the button but keeps tracking_, so dragging back in presses it
// again. The repaint is requested only when the edge is crossed.
void TButtonGadget::MouseMove(const TPoint& p) {
  if (!tracking_) return;
  bool inside = GetBounds().Contains(p);
  if (inside != pressed_) {
    pressed_ = inside;
    Invalidate();
  }
}

void TButtonGadget::LButtonUp(const TPoint& p) {
  // Must be worked out before the flags are cleared in the next line. A release outside the bounds
  // cancels the click.
  bool click = tracking_ && GetBounds().Contains(p);
  tracking_ = pressed_ = false;
  Invalidate();
  TGadgetWindow* w = GetGadgetWindow();
  if (w && w->GetHintMode() == TGadgetWindow::PressHints) w->SetHintCommand(-1);
  // Comes last, when the pressed look and the hint are already reset.
  if (click) Activate();
}

// The tip is the part after the first line break: "Open a file\nOpen" gives "Open". A string
// without a break gives no tip.
std::string TButtonGadget::GetToolTipText() const {
  std::string hint = LoadResString(UINT(GetId()));
  size_t nl = hint.find('\n');
  return nl == std::string::npos ? std::string() : hint.substr(nl + 1);
}
