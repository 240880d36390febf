#pragma once
// The framework's control: a child window with an id that notifies its parent, can be owner-drawn
// (the owner's drawing requests reach ODADrawEntire, ODASelect and ODAFocus) and takes a font. A
// TControl itself has no native widget: it paints itself into its back buffer, like a plain window.
#include "platform/gdi/GdiTypes.h"
#include "platform/window/Window.h"

class TModule;

// The context menu a right click asks for (wParam: the window, lParam: the screen point); a
// control that handles it keeps its native menu from showing.
constexpr UINT WM_CONTEXTMENU = 0x007B;

// Owner drawing
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;  // the live context on the control's back buffer: TDC dc(hDC) draws with it
  RECT rcItem{};
  uintptr_t itemData = 0;
};

class TControl : public TWindow {
 public:
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module = nullptr);
  // Bound to a control of a dialog resource.
  TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

  // An owner's drawing request: dispatched by its action.
  virtual void DrawItem(DRAWITEMSTRUCT& drawInfo);
  virtual void ODADrawEntire(DRAWITEMSTRUCT& drawInfo);
  virtual void ODAFocus(DRAWITEMSTRUCT& drawInfo);   // by default draws the whole item
  virtual void ODASelect(DRAWITEMSTRUCT& drawInfo);  // by default draws the whole item

  // Kept by the window (WM_SETFONT comes here too); the native widget shows its text in it, a
  // self-painting control selects it itself. The font stays the caller's; null: the system font.
  void SetWindowFont(HFONT font, bool redraw = true) override;

  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;

  // Layer internals: a notification (WM_COMMAND with the code) to the control's own table first,
  // then to the parent, as the framework routes a child's notifications.
  void Notify(UINT code);
  // Draws the item now into the back buffer through the owner (WM_DRAWITEM to the parent when it
  // has a handler, else DrawItem) and shows it.
  void OwnerDraw(UINT action, UINT type, UINT state);
};

// Layer internals: the font a widget shows its text in (false for a stale font handle).
class QWidget;
bool ApplyHFont(QWidget* widget, HFONT font);
// Tab stop: a control with WS_TABSTOP takes the focus by Tab and by click, one without by click only.
void ApplyTabStop(QWidget* widget, uint32_t style);
