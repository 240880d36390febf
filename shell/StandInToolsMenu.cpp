#include "shell/StandInToolsMenu.h"

TToolsMenu::TToolsMenu(kvMMIApp* app) : app_(app) {}
bool TToolsMenu::LoadTools() {
  return true;
}
bool TToolsMenu::ReloadTools() {
  return true;
}
bool TToolsMenu::Configure() {
  return true;
}
