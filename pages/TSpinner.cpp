/*
 * Runs a two-arrow control that changes the value of the edit it is attached to. A press on an
 * enabled arrow fixes the step amount, captures the mouse and starts a delay timer, which hands
 * over to a repeat timer whose ticks step the edit while the pointer is on the arrow. Releasing
 * ends the press and steps once more if the pointer is still there. pressedArrow_, timer_ and
 * pointer_ carry the press from one message to the next. buddy_ is null once BuddyGone has been
 * called, so code that reaches the edit tests it first.
 */
#include "pages/TSpinner.h"

#include <algorithm>

#include "pages/TSpinEdit.h"
#include "platform/gdi/DC.h"
#include "platform/store/Profile.h"
#include "platform/window/SysColors.h"

DEFINE_RESPONSE_TABLE1(TSpinner, TControl)
EV_WM_LBUTTONDOWN, EV_WM_LBUTTONDBLCLK, EV_WM_MOUSEMOVE, EV_WM_LBUTTONUP, EV_WM_RBUTTONDOWN, EV_WM_TIMER,
    END_RESPONSE_TABLE;

TSpinner::TSpinner(TWindow* parent, TSpinEdit* buddy)
    : TControl(parent, kSpinnerId, "", 0, 0, 0, 0), buddy_(buddy) {
  Attr.Style = WS_CHILD | WS_VISIBLE;  // no tab stop
}

// Tells the edit that its spinner is going; BuddyGone cuts the link from the other side.
TSpinner::~TSpinner() {
  if (buddy_) buddy_->SpinnerGone();
}

// Windows' keyboard settings: a delay of 0..3 (250 ms each beyond the first 250) and a speed of
// 0..31; values outside those ranges are taken at the nearest end.
UINT TSpinner::RepeatDelayMs() {
  UINT delay = std::min<UINT>(GetProfileInt("windows", "KeyboardDelay", 2), 3);
  return 3 * delay + 250;
}

// Speed 0 gives 500 ms and speed 31 gives 500 - 465 = 35 ms; the cap at 31 keeps the unsigned
// result from passing below zero.
UINT TSpinner::RepeatPeriodMs() {
  UINT speed = std::min<UINT>(GetProfileInt("windows", "KeyboardSpeed", 31), 31);
  return 500 - 15 * speed;
}

void TSpinner::SetupWindow() {
  TControl::SetupWindow();
  // Placement is worked out from the edit's window, so without one the spinner keeps the empty
  // size it was constructed with.
  if (!buddy_ || !buddy_->IsCreated()) return;
  TRect c = buddy_->GetClientRect();
  TRect win = buddy_->GetWindowRect();
  TPoint at =
      GetParent() ? GetParent()->ScreenToClient(TPoint(win.left, win.top)) : TPoint(win.left, win.top);
  TRect r;
  if (buddy_->SpinnerOutside()) {
    r = TRect(at.x + c.Width(), at.y - 1, at.x + c.Width() + kSpinnerWidth, at.y + c.Height() + 1);
  } else {
    // Inside placement takes the arrows' width from the edit: a client width of 100 leaves the
    // edit 85 and the spinner covers 85 to 100.
    r = TRect(at.x + c.Width() - kSpinnerWidth, at.y - 1, at.x + c.Width(), at.y + c.Height() + 1);
    buddy_->MoveWindow(at.x, at.y, c.Width() - kSpinnerWidth, c.Height(), true);
  }
  // Inserted directly behind the edit in the z-order, without activating the spinner.
  SetWindowPos(*buddy_, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
  // The place is read after the edit may have been narrowed, so it is the final one that is
  // reported.
  buddy_->SpinnerPlacedFor(buddy_->FieldPlace());
}

// Splits the area inside the two-pixel border. At a height of 22 the split is 18 / 2 + 2 = 11, so
// Up covers 2 to 11 and Down 11 to 20; an odd pixel goes to Down.
TRect TSpinner::ArrowRect(int arrow) const {
  TRect c = GetClientRect();
  int split = (c.Height() - 4) / 2 + 2;
  if (arrow == Up) return TRect(2, 2, c.right - 2, split);
  if (arrow == Down) return TRect(2, split, c.right - 2, c.bottom - 2);
  return TRect();
}

int TSpinner::ArrowAt(const TPoint& p) const {
  for (int a : {Up, Down})
    if (ArrowRect(a).Contains(p)) return a;
  return None;
}

int TSpinner::HitTest(const TPoint& p) const {
  int a = ArrowAt(p);
  return a != None && enabled_[a] ? a : None;
}

void TSpinner::SetArrowEnabled(int arrow, bool enabled) {
  if ((arrow != Up && arrow != Down) || enabled_[arrow] == enabled) return;
  enabled_[arrow] = enabled;
  RedrawArrow(arrow);
}

void TSpinner::Paint(TDC& dc, bool, TRect&) {
  TRect c = GetClientRect();
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(c, face);
  dc.FrameRect(c, TBrush(frame));
  // Frame and bevel take one pixel each, which is the border ArrowRect leaves free.
  TRect inner = c.InflatedBy(-1, -1);
  dc.FillSolidRect(TRect(inner.left, inner.top, inner.right, inner.top + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.FillSolidRect(TRect(inner.left, inner.top, inner.left + 1, inner.bottom),
                   GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.FillSolidRect(TRect(inner.left, inner.bottom - 1, inner.right, inner.bottom),
                   GetSysColor(COLOR_BTNSHADOW));
  dc.FillSolidRect(TRect(inner.right - 1, inner.top, inner.right, inner.bottom),
                   GetSysColor(COLOR_BTNSHADOW));
  DrawArrow(dc, Up);
  DrawArrow(dc, Down);
}

// A raised or sunken arrow face with its triangle: filled when enabled, an outline when not.
void TSpinner::DrawArrow(TDC& dc, int arrow) {
  TRect r = ArrowRect(arrow);
  if (r.IsEmpty()) return;
  bool down = pressed_[arrow];
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  // Swapping the light and dark edges makes the face look sunken; the triangle also moves one
  // pixel down and right.
  COLORREF topLeft = down ? dark : light, bottomRight = down ? light : dark;
  dc.FillSolidRect(TRect(r.left, r.top, r.right, r.top + 1), topLeft);
  dc.FillSolidRect(TRect(r.left, r.top, r.left + 1, r.bottom), topLeft);
  dc.FillSolidRect(TRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
  dc.FillSolidRect(TRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
  int shift = down ? 1 : 0;
  int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  // 7 wide, 4 high around the centre
  TPoint tri[3];
  if (arrow == Up) {
    tri[0] = TPoint(cx - 3, cy + 1), tri[1] = TPoint(cx + 3, cy + 1), tri[2] = TPoint(cx, cy - 2);
  } else {
    tri[0] = TPoint(cx - 3, cy - 2), tri[1] = TPoint(cx + 3, cy - 2), tri[2] = TPoint(cx, cy + 1);
  }
  COLORREF ink = GetSysColor(enabled_[arrow] ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  TPen pen(ink);
  dc.SelectObject(pen);
  if (enabled_[arrow]) {
    TBrush brush(ink);
    dc.SelectObject(brush);
    dc.Polygon(tri, 3);
    // The brush is local to this block and must be deselected before it is destroyed.
    dc.RestoreBrush();
  } else {
    TPoint outline[4] = {tri[0], tri[1], tri[2], tri[0]};
    dc.Polyline(outline, 4);
  }
  dc.RestorePen();
}

// Before the window exists only the flags change, and a later Paint shows them. Without a back
// buffer the whole control is invalidated instead of the one arrow being drawn directly.
void TSpinner::RedrawArrow(int arrow) {
  if (!HWindow) return;
  if (!GetBackBuffer(false)) {
    Invalidate(true);
    return;
  }
  TClientDC dc(HWindow);
  DrawArrow(dc, arrow);
}

void TSpinner::EvLButtonDown(UINT modKeys, const TPoint& p) {
  pointer_ = p;
  int a = HitTest(p);
  // A second press while an arrow is held does not restart the first one.
  if (a != None && buddy_ && pressedArrow_ == None) {
    // The amount is fixed here for the whole press; changing Ctrl or Shift later has no effect on
    // the repeats.
    amount_ = buddy_->StepAmount(modKeys & MK_CONTROL, modKeys & MK_SHIFT);
    SetCapture(HWindow);
    pressedArrow_ = a;
    pressed_[a] = true;
    RedrawArrow(a);
    timer_ = kSpinDelayTimer;
    SetTimer(kSpinDelayTimer, RepeatDelayMs());
  }
  // The edit gets the focus even when the click missed both arrows or hit a disabled one.
  if (buddy_) buddy_->SetFocus();
}

void TSpinner::EvMouseMove(UINT, const TPoint& p) {
  pointer_ = p;
  if (pressedArrow_ == None) return;
  // Leaving the arrow only raises it; the press goes on, and coming back sinks it again.
  bool over = ArrowAt(p) == pressedArrow_;
  if (over != pressed_[pressedArrow_]) {
    pressed_[pressedArrow_] = over;
    RedrawArrow(pressedArrow_);
  }
}

void TSpinner::EvLButtonUp(UINT, const TPoint& p) {
  pointer_ = p;
  if (pressedArrow_ == None) return;
  int a = pressedArrow_;
  pressed_[a] = false;
  RedrawArrow(a);
  bool over = ArrowAt(p) == a;
  // Timer and capture are released before the edit is stepped, so the edit's code does not run
  // inside a live press.
  EndPress();
  if (over) {
    // EndPress has cleared the arrow, and Step takes its direction from it.
    pressedArrow_ = a;  // for Step
    Step();
    pressedArrow_ = None;
  }
}

// timer_ holds the id of whichever timer is running, so this ends a press in its delay or its
// repeat phase.
void TSpinner::EndPress() {
  if (timer_) KillTimer(timer_);
  timer_ = 0;
  pressedArrow_ = None;
  if (GetCapture() == HWindow) ReleaseCapture();
}

void TSpinner::EvRButtonDown(UINT modKeys, const TPoint& p) {
  if (!buddy_) return;
  TPoint at = buddy_->ScreenToClient(ClientToScreen(p));
  // The casts keep the low 16 bits of each coordinate, so a negative one, such as a y of -1 above
  // the edit, survives the packing.
  buddy_->WindowProc(WM_RBUTTONDOWN, modKeys, LPARAM(MAKELONG(WORD(int16_t(at.x)), WORD(int16_t(at.y)))));
}

// A tick counts only if its id is the timer now running, so a late tick of a stopped timer is
// ignored.
void TSpinner::EvTimer(UINT id) {
  if (id == kSpinDelayTimer && timer_ == kSpinDelayTimer) {
    KillTimer(kSpinDelayTimer);
    timer_ = kSpinRepeatTimer;
    SetTimer(kSpinRepeatTimer, RepeatPeriodMs());
  } else if (id == kSpinRepeatTimer && timer_ == kSpinRepeatTimer) {
    // Timer messages bring no position, so the last one seen by the mouse handlers is used.
    if (pressedArrow_ != None && ArrowAt(pointer_) == pressedArrow_) Step();
  }
}

void TSpinner::Step() {
  if (!buddy_) return;
  if (pressedArrow_ == Up)
    buddy_->StepUp(amount_);
  else if (pressedArrow_ == Down)
    buddy_->StepDown(amount_);
}
