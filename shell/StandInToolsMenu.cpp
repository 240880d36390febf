/*
 * Reports success for every request whatever the id, and gives an empty hint, so callers carry on
 * as usual.
 */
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
bool TToolsMenu::RunTool(unsigned) {
  return true;
}
bool TToolsMenu::IsToolAllowed(unsigned) {
  return true;
}
std::string TToolsMenu::GetHint(unsigned) {
  return {};
}
