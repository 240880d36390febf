/*
 * Joins a page's bare file name to a configured directory, falling back to the program's directory
 * when there is no application or the setting cannot be read.
 */
#include "pages/DirectoryFiles.h"

#include <strings.h>

#include "shell/tav32App.h"

std::string SettingDirectory(tav32App* app, const char* setting) {
  char dir[kPathChars] = {};
  if (app && app->RegReadString(setting, "Directories", dir, sizeof dir)) return dir;
  return app ? app->ProgramDirectory : GetProgramDirectory();
}

bool IsNoFileName(const char* name) {
  return !name || !*name || strcasecmp(name, "<none>") == 0;
}

std::string SettingFilePath(tav32App* app, const char* setting, const char* name) {
  if (IsNoFileName(name)) return {};
  std::string path = SettingDirectory(app, setting) + name;
  // The limit leaves room for the terminating zero.
  if (path.size() >= size_t(kPathChars)) return {};
  return path;
}
