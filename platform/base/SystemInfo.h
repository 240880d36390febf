#pragma once
// What the program asks about the system it runs on.
#include <string>

#include "platform/base/WinTypes.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};

// The layer stands in for Windows NT 4.0 (the program's platform check passes); false when the
// caller's size field is wrong, as Windows answers.
BOOL GetVersionEx(OSVERSIONINFO* info);

// Where the program's data directories live: $XDG_DATA_HOME/tavrel/ (an absolute XDG_DATA_HOME
// only), else ~/.local/share/tavrel/; always ending with "/".
std::string GetDataDirectory();
