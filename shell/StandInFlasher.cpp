/*
 * Blinks through a system timer with no window. Its callback receives only the timer id, so a
 * shared map leads from the id to the application.
 */
#include "shell/StandInFlasher.h"

#include <map>

#include "shell/kvMMIApp.h"

namespace {
std::map<UINT_PTR, kvMMIApp*> g_flashers;
}

Flasher::Flasher(kvMMIApp* app, uint32_t periodMs) : app_(app) {
  id_ = ::SetTimer(nullptr, 0, periodMs, &Flasher::Tick);
  if (id_) g_flashers[id_] = app_;
}

Flasher::~Flasher() {
  if (!id_) return;
  ::KillTimer(nullptr, id_);
  g_flashers.erase(id_);
}

void Flasher::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  // A tick whose id is no longer in the map is ignored.
  auto it = g_flashers.find(id);
  if (it != g_flashers.end()) it->second->ToggleFlash();
}
