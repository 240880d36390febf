#pragma once
// Help: opens the program's help file (platform/services/HelpFile.h) in a help window at a topic.
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;

// User-interface thread. HELP_CONTEXT shows the topic of the context id in data (the index, with a
// note, when the file has none for it); HELP_INDEX the contents; HELP_HELPONHELP how to use help;
// HELP_QUIT closes the help window. False when the file cannot be read or is not a help file.
BOOL WinHelp(HWND owner, const char* helpFile, UINT command, uintptr_t data);

// What the help window shows (tests).
struct THelpWindowState {
  bool open = false;
  std::string file;
  std::string title;     // the topic's title
  uint32_t context = 0;  // the context id asked for (HELP_CONTEXT), else 0
  bool found = true;     // the context id had a topic of its own
};
THelpWindowState GetHelpWindowState();
