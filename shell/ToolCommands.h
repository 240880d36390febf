#pragma once
// What both main frames do with the Tools menu's item ids (38000 to 38020): run the tool, enable
// its item by its security level and show its hint while it is highlighted.
#include "platform/base/ResponseTable.h"

class TDecoratedFrame;

bool IsToolCommand(UINT id);
// True when the id is a tool's: the tool was run.
bool RunToolCommand(UINT id);
// True when the id is a tool's: the enabler was answered.
bool EnableToolCommand(TCommandEnabler& ce);
// True when the highlighted item is a tool's: its hint is shown in the frame's hint area.
bool ShowToolHint(TDecoratedFrame& frame, UINT highlighted);
