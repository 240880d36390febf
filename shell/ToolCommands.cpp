/*
 * Sends ids in the tool range to the application's Tools menu; each handler tests the range first,
 * and false leaves the id to the caller.
 */
#include "shell/ToolCommands.h"

#include "platform/frame/DecoratedFrame.h"
#include "resources/ResourceIds.h"
#include "shell/StandInToolsMenu.h"
#include "shell/tav32App.h"

namespace {
TToolsMenu* Tools() {
  tav32App* app = GetTavApp();
  return app ? app->GetToolsMenu() : nullptr;
}
}  // namespace

bool IsToolCommand(UINT id) {
  return id >= CM_TOOLFIRST && id <= CM_TOOLLAST;
}

bool RunToolCommand(UINT id) {
  if (!IsToolCommand(id)) return false;
  // Without a menu nothing runs, yet the id still counts as handled.
  if (TToolsMenu* tools = Tools()) tools->RunTool(id);
  return true;
}

bool EnableToolCommand(TCommandEnabler& ce) {
  if (!IsToolCommand(ce.GetId())) return false;
  TToolsMenu* tools = Tools();
  // Without a menu the item is disabled.
  ce.Enable(tools && tools->IsToolAllowed(ce.GetId()));
  return true;
}

bool ShowToolHint(TDecoratedFrame& frame, UINT highlighted) {
  if (!IsToolCommand(highlighted)) return false;
  TToolsMenu* tools = Tools();
  frame.SetHintText(tools ? tools->GetHint(highlighted).c_str() : "");
  return true;
}
