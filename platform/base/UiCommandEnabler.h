#pragma once
// The enabler that menus and bar buttons ask with: it remembers whether the handler set a check
// state (layer internals).
#include "platform/base/ResponseTable.h"

class TUiCommandEnabler : public TCommandEnabler {
 public:
  TUiCommandEnabler(UINT id, HWND receiver) : TCommandEnabler(id, receiver) {}
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    checked = true;
  }
  bool checked = false;
};
