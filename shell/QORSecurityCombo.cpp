/*
 * Remembers the window that lost the focus to this box and gives the focus back to it when the
 * list closes.
 */
#include "shell/QORSecurityCombo.h"

namespace {
// Added to the caller's style by the first constructor only; a box made from a resource takes its
// style from there.
constexpr uint32_t kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | CBS_AUTOHSCROLL;
}

DEFINE_RESPONSE_TABLE1(QORSecurityCombo, TComboBox)
EV_NOTIFY_AT_CHILD(CBN_SELCHANGE, CbnSelChange),
    EV_NOTIFY_AT_CHILD(CBN_CLOSEUP, CbnCloseUp), EV_WM_SETFOCUS, END_RESPONSE_TABLE;

QORSecurityCombo::QORSecurityCombo(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style,
                                   uint32_t textLimit, TModule* module)
    : TComboBox(parent, id, x, y, w, h, style | kComboStyle, textLimit, module) {}

QORSecurityCombo::QORSecurityCombo(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module)
    : TComboBox(parent, resourceId, textLimit, module) {}

void QORSecurityCombo::CbnCloseUp() {
  // When no window object belongs to the remembered handle, the focus stays where it is.
  if (TWindow* w = GetWindowPtr(previousFocus_)) w->SetFocus();
}

// Focus coming back from the box's own list keeps the window remembered before.
void QORSecurityCombo::EvSetFocus(HWND lost) {
  if (lost && lost != HWindow) previousFocus_ = lost;
  DefWindowProc(WM_SETFOCUS, WPARAM(lost), 0);
}
