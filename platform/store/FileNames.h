#pragma once
// File names from pages and settings come from a case-insensitive file system: a name that does not
// exist as written is looked up in its directory whatever its case.
#include <string>

// The path as written when it exists, else the first entry of its directory whose name equals the
// last component ignoring ASCII case, else the path unchanged.
std::string FindFileNoCase(const std::string& path);
