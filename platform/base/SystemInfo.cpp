/*
 * Answers version queries with fixed values and derives the data directory's path from the
 * environment, without creating it.
 */
#include "platform/base/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return FALSE;
  info->dwMajorVersion = 4;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 1381;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strncpy(info->szCSDVersion, "Linux", sizeof info->szCSDVersion - 1);
  return TRUE;
}

namespace {
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // The user database serves when HOME is unset or empty.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}
}  // namespace

std::string GetDataDirectory() {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/')
    base = xdg;
  else
    base = HomeDirectory() + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/tavrel/";
}
