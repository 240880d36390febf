/*
 * Supplies what the controls share: child window setup, fonts, notifications and owner drawing.
 * Notify sends a WM_COMMAND through the control's own handlers before turning to the parent.
 * OwnerDraw fills in a drawing request and passes it to a parent that handles WM_DRAWITEM,
 * otherwise to DrawItem, which picks the virtual method for the action. Font messages end in
 * SetWindowFont, which updates both the window and its native widget.
 */
#include "platform/controls/Control.h"

#include <QFont>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/gdi/DC.h"
#include "platform/window/WindowImpl.h"

// A widget draws in device pixels: a negative height is the character height, a positive one the
// cell height (ascent and descent), as a context without scaling takes them.
bool ApplyHFont(QWidget* widget, HFONT font) {
  if (!widget) return false;
  if (!font) {
    widget->setFont(QFont());
    return true;
  }
  LOGFONT lf;
  if (!GetObject(font, lf)) return false;
  QFont f(QString::fromStdString(GetMappedFontFamily(lf.lfFaceName, lf.lfPitchAndFamily)));
  // Weight 0 means unspecified and becomes normal; other values are held to 100 to 900.
  f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // Widening to 64 bits before abs keeps the most negative height from overflowing. Height 0
  // becomes 16 and is then treated as a cell height, since only negative values take the first
  // branch.
  int64_t h = std::clamp<int64_t>(lf.lfHeight == 0 ? 16 : std::abs(int64_t(lf.lfHeight)), 1, 2000);
  if (lf.lfHeight < 0) {
    f.setPixelSize(int(h));
  } else {
    // Qt sizes by character height, so the cell height is measured at 100 pixels and scaled. If
    // ascent plus descent is 117 there, a cell of 16 gives 1600 / 117, rounded to 14.
    f.setPixelSize(100);
    QFontMetricsF m(f);
    f.setPixelSize(std::max(1, int(std::lround(100.0 * double(h) / (m.ascent() + m.descent())))));
  }
  widget->setFont(f);
  return true;
}

void ApplyTabStop(QWidget* widget, uint32_t style) {
  if (widget) widget->setFocusPolicy(style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
}

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule*)
    : TWindow(parent, title) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
}

TControl::TControl(TWindow* parent, int resourceId, TModule*) : TWindow(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = resourceId;
}

void TControl::DrawItem(DRAWITEMSTRUCT& d) {
  // Actions are compared as whole values, so a request combining several action bits draws
  // nothing.
  switch (d.itemAction) {
    case ODA_DRAWENTIRE:
      ODADrawEntire(d);
      break;
    case ODA_FOCUS:
      ODAFocus(d);
      break;
    case ODA_SELECT:
      ODASelect(d);
      break;
    default:
      break;
  }
}

// Focus and selection requests end here by default, so overriding this one method covers all three
// actions.
void TControl::ODADrawEntire(DRAWITEMSTRUCT&) {}
void TControl::ODAFocus(DRAWITEMSTRUCT& d) {
  ODADrawEntire(d);
}
void TControl::ODASelect(DRAWITEMSTRUCT& d) {
  ODADrawEntire(d);
}

LRESULT TControl::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_SETFONT:
      // The low word of l is the redraw flag.
      SetWindowFont(reinterpret_cast<HFONT>(w), LOWORD(uintptr_t(l)) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetWindowFont());
    default:
      return TWindow::DefWindowProc(msg, w, l);
  }
}

void TControl::SetWindowFont(HFONT font, bool redraw) {
  TWindow::SetWindowFont(font, redraw);
  ApplyHFont(GetWidget(), font);
}

void TControl::Notify(UINT code) {
  // The id goes in the low word and the code in the high one: id 5 with code 2 gives 0x00020005.
  WPARAM w = MAKELONG(WORD(GetId()), WORD(code));
  LPARAM l = reinterpret_cast<LPARAM>(HWindow);
  LRESULT r = 0;
  HWND self = HWindow;
  if (Handle(WM_COMMAND, w, l, r, 0, int32_t(code))) return;
  // The control's own handler may have destroyed it, so the saved handle is checked before any
  // member is used again.
  if (!IsWindow(self)) return;
  if (TWindow* p = GetParent()) p->EvCommand(UINT(GetId()), HWindow, code);
}

void TControl::OwnerDraw(UINT action, UINT type, UINT state) {
  if (!HWindow) return;
  // The context and the structure live only for this call, so a handler must not keep the pointer
  // or the hDC.
  TClientDC dc(HWindow);
  DRAWITEMSTRUCT d;
  d.CtlType = type;
  d.CtlID = UINT(GetId());
  d.itemAction = action;
  d.itemState = state;
  d.hwndItem = HWindow;
  d.hDC = dc.GetHDC();
  TRect r = GetClientRect();
  d.rcItem = RECT{r.left, r.top, r.right, r.bottom};
  TWindow* parent = GetParent();
  TEventHandler::TEventInfo info(WM_DRAWITEM);
  // The parent is asked first whether it has a handler; without one, the control draws itself
  // through DrawItem.
  if (parent && parent->Find(info))
    parent->WindowProc(WM_DRAWITEM, WPARAM(GetId()), reinterpret_cast<LPARAM>(&d));
  else
    DrawItem(d);
}
