/*
 * Keeps a list of bars around the client and puts their widgets into the frame widget's top and
 * bottom layouts. Bars may be inserted before or after the frame has a window, since placement
 * runs on each insertion and again in SetupWindow. Menu tracking works in two steps: a selection
 * message stores the item's id, and the idle message that follows shows its hint in the status
 * bar.
 */
#include "platform/frame/DecoratedFrame.h"

#include <QWidget>

#include "platform/base/CommandIds.h"
#include "platform/frame/FrameWidget.h"
#include "platform/frame/GadgetWindow.h"
#include "platform/frame/StatusBar.h"
#include "platform/services/Resources.h"

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd,
                                 bool trackMenuSelection)
    : TFrameWindow(parent, title, clientWnd), trackMenuSelection_(trackMenuSelection) {}

void TDecoratedFrame::Insert(TWindow& decoration, TLocation location) {
  // Inserting a known bar again changes its location and adds no second entry.
  for (auto& d : decorations_)
    if (d.window == &decoration) d.location = location;
  bool known = false;
  for (auto& d : decorations_) known = known || d.window == &decoration;
  if (!known) decorations_.push_back({&decoration, location});
  if (decoration.GetParent() != this) decoration.SetParent(this);
  if (HWindow && !decoration.HWindow) decoration.Create();
  PlaceDecorations();
}

void TDecoratedFrame::PlaceDecorations() {
  auto* fw = dynamic_cast<TFrameWidget*>(GetWidget());
  // Without a frame widget there is nothing to place yet; SetupWindow calls this again.
  if (!fw) return;
  for (auto& d : decorations_) {
    QWidget* w = d.window->GetWidget();
    if (!w) continue;
    QVBoxLayout* box = d.location == Bottom ? fw->BottomArea() : fw->TopArea();
    // A widget already in its layout is left there, so repeated calls neither duplicate nor
    // reorder the bars.
    if (box->indexOf(w) < 0) {
      if (d.location == Bottom)
        box->addWidget(w);
      else
        box->insertWidget(box->count(), w);
    }
    if (auto* gw = dynamic_cast<TGadgetWindow*>(d.window)) {
      TSize s;
      gw->GetDesiredSize(s);
      // Gadget bars get exactly the height their gadgets ask for; other decorations keep their own
      // sizing.
      w->setFixedHeight(s.cy);
    }
  }
}

void TDecoratedFrame::SetupWindow() {
  TFrameWindow::SetupWindow();
  PlaceDecorations();
}

void TDecoratedFrame::SetHintText(const char* text) {
  // Without a message bar under this id the hint is dropped.
  if (auto* bar = dynamic_cast<TMessageBar*>(ChildWithId(IDW_STATUSBAR))) bar->SetHintText(text);
}

void TDecoratedFrame::SetHintCommand(int id) {
  // 0xFFFF is -1 cut to 16 bits, so both forms clear the hint.
  if (id < 0 || id == 0xFFFF) {
    SetHintText(nullptr);
    return;
  }
  std::string hint = LoadResString(UINT(id));
  // "Open a file\nOpen" shows "Open a file". With no line break, find returns npos and the whole
  // string stays.
  hint = hint.substr(0, hint.find('\n'));
  SetHintText(hint.c_str());
}

void TDecoratedFrame::EvMenuSelect(UINT item, UINT flags, HMENU menu) {
  if (!trackMenuSelection_) return;
  if (flags == 0xFFFF && !menu) {  // the menu closed
    menuItemId_ = 0;
    SetHintCommand(-1);
    return;
  }
  // For a popup the message carries a position in the menu, not a command id, so it must not be
  // looked up as a hint; 0 stands for no command.
  menuItemId_ = (flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : item;
}

// Loading the string here, and not on selection, avoids that work for items the user only passes
// over.
void TDecoratedFrame::EvEnterIdle(UINT source, HWND) {
  if (!trackMenuSelection_ || source != MSGF_MENU) return;
  if (menuItemId_)
    SetHintCommand(int(menuItemId_));
  else
    SetHintCommand(-1);
}

LRESULT TDecoratedFrame::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_MENUSELECT:
      EvMenuSelect(UINT(LOWORD(w)), UINT(HIWORD(w)), reinterpret_cast<HMENU>(uintptr_t(l)));
      return 0;
    case WM_ENTERIDLE:
      EvEnterIdle(UINT(w), reinterpret_cast<HWND>(uintptr_t(l)));
      return 0;
    default:
      return TFrameWindow::DefWindowProc(msg, w, l);
  }
}

TWindow* TDecoratedFrame::GetCommandTarget() {
  TWindow* focus = GetWindowPtr(GetFocus());
  TWindow* client = GetClientWindow();
  // The focus counts only inside the client; with the focus on a bar, commands start at the
  // client.
  if (focus && client && focus->IsChildOf(client)) return focus;
  if (client && client->HWindow) return client;
  return TFrameWindow::GetCommandTarget();
}
