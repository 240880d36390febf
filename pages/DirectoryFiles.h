#pragma once
// File names kept in pages are bare names: a path appends the name unchanged to a directory setting
// of the "Directories" key, or to the program's directory when the setting cannot be read.
#include <string>

class tav32App;

// The setting's directory (it ends with its own separator), or the program's directory.
std::string SettingDirectory(tav32App* app, const char* setting);
// An empty name or "<none>" (whatever its case) names no file.
bool IsNoFileName(const char* name);
// The path of a bare name under the setting's directory; empty for no file name and for a joined
// path longer than 259 characters (cut, it would name another file).
std::string SettingFilePath(tav32App* app, const char* setting, const char* name);
