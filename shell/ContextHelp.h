#pragma once
// Context help, run on every message the loop takes before it is processed: Shift+F1 (or F1 in a
// menu) turns help mode on; the next command opens the help at its id instead of running; F1 alone
// opens the help index; Escape leaves help mode. True when the message was used up.
#include <string>

#include "platform/base/Messages.h"
#include "platform/window/Cursor.h"

struct TContextHelpState {
  bool& helpMode;
  HCURSOR& helpCursor;
  HWND mainWindow;
  const std::string& helpFile;
};

bool ProcessContextHelp(MSG& msg, TContextHelpState state);
