/*
 * Creates the blink timer and the Tools menu with the application, deletes them in reverse order,
 * and forwards the menu calls, which give false when there is no menu.
 */
#include "shell/kvMMIApp.h"

#include "shell/Flasher.h"
#include "shell/StandInToolsMenu.h"

kvMMIApp::kvMMIApp(const char* name) : TApplication(name) {
  BlinkTimer = new Flasher(this);
  ToolsMenu = new TToolsMenu(this);
}

kvMMIApp::~kvMMIApp() {
  delete ToolsMenu;
  ToolsMenu = nullptr;
  delete BlinkTimer;
  BlinkTimer = nullptr;
}

void kvMMIApp::ToggleFlash() {
  FlipFlash();
}
uint8_t kvMMIApp::GetFlash() {
  return Flash;
}

bool kvMMIApp::LoadToolsMenu() {
  return ToolsMenu && ToolsMenu->LoadTools();
}
bool kvMMIApp::ReloadToolsMenu() {
  return ToolsMenu && ToolsMenu->ReloadTools();
}
bool kvMMIApp::ConfigureToolsMenu() {
  return ToolsMenu && ToolsMenu->Configure();
}
