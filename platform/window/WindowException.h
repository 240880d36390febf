#pragma once
// The framework's window exception: a window operation that cannot go on. Its text is the format
// given with the window's title in place of "%s".
#include <string>

#include "platform/window/Application.h"

class TXWindow : public TXOwl {
 public:
  TXWindow(TWindow* window, const char* format);
  TWindow* GetWindow() const { return window_; }

 private:
  TWindow* window_;
};
