#pragma once
// The framework's push button. BN_CLICKED comes when the left button or the space bar is released
// over the button (never while it is held), offered to the button's own table first, then to its
// parent. An owner-drawn button (BS_OWNERDRAW) paints through DrawItem into its back buffer.
#include "platform/controls/Control.h"

constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_OWNERDRAW = 0x000B;
constexpr uint32_t BS_TYPEMASK = 0x000F;

constexpr UINT BN_CLICKED = 0;

constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault = false,
          TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);

  bool IsOwnerDrawn() const { return (Attr.Style & BS_TYPEMASK) == BS_OWNERDRAW; }
  UINT GetState() const;       // BST_PUSHED while held down, BST_FOCUS with the focus
  void SetState(bool pushed);  // BM_SETSTATE: shows the button held (no click)
  void Click();                // BM_CLICK: as a click by the user

  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
};
