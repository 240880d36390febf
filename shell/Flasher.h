#pragma once
// The blink timer: flips the application's blink phase every 750 ms, so that every blinking control
// of every page changes in step.
#include "shell/Timer.h"

class kvMMIApp;

class Flasher : public Timer {
 public:
  static constexpr uint32_t Period = 750;
  explicit Flasher(kvMMIApp* app, uint32_t interval = Period);
  void Fire(uint32_t now) override;

 private:
  kvMMIApp* app_;
};
