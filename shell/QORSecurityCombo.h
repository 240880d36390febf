#pragma once
// A combo box that hands the keyboard focus back, when its list closes, to the window that had it
// before; the selection change is left to a derived class (OnSelChange).
#include "platform/window/ComboBox.h"

class QORSecurityCombo : public TComboBox {
 public:
  QORSecurityCombo(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, uint32_t textLimit,
                   TModule* module = nullptr);
  QORSecurityCombo(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module = nullptr);

  virtual void OnSelChange() = 0;
  HWND GetPreviousFocus() const { return previousFocus_; }

 protected:
  void CbnSelChange() { OnSelChange(); }
  void CbnCloseUp();
  void EvSetFocus(HWND lost);

 private:
  HWND previousFocus_ = nullptr;
  DECLARE_RESPONSE_TABLE(QORSecurityCombo);
};
