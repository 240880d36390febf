#pragma once
// Sends one message to a window after its interval, then frees itself.
#include "shell/Timer.h"

class OneShotMessageTimer : public Timer {
 public:
  OneShotMessageTimer(HWND target, UINT msg, WPARAM wParam, LPARAM lParam, uint32_t interval);
  void Fire(uint32_t now) override;

 private:
  HWND target_;
  UINT msg_;
  WPARAM wParam_;
  LPARAM lParam_;
};
