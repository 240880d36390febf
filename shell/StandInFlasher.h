#pragma once
// TEMPORARY stand-in for the blink timer until the software timers land: flips the application's
// blink phase every period on a window timer of the layer. Replace with shell/Flasher.h (a Timer).
#include <cstdint>

#include "platform/Window.h"

class kvMMIApp;

class Flasher {
 public:
  Flasher(kvMMIApp* app, uint32_t periodMs);
  ~Flasher();
  Flasher(const Flasher&) = delete;
  Flasher& operator=(const Flasher&) = delete;

 private:
  static void Tick(HWND, UINT, UINT_PTR id, DWORD);
  kvMMIApp* app_;
  UINT_PTR id_ = 0;
};
