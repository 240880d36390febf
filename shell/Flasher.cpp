/*
 * Flips the application's blink phase, when there is an application, then passes the firing on to
 * the base timer.
 */
#include "shell/Flasher.h"

#include "shell/kvMMIApp.h"

Flasher::Flasher(kvMMIApp* app, uint32_t interval) : Timer(interval), app_(app) {}

void Flasher::Fire(uint32_t now) {
  if (app_) app_->ToggleFlash();
  Timer::Fire(now);
}
