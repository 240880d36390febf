/*
 * Finds a file whose name differs only in case by scanning its directory. Only the last component
 * is matched loosely; the directory part must exist as written.
 */
#include "platform/store/FileNames.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>

std::string FindFileNoCase(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) == 0) return path;
  size_t slash = path.rfind('/');
  // The slash stays in dir, so "docs/A.TXT" can return "docs/" plus the entry found.
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return path;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return path;
  while (dirent* e = readdir(d.get()))
    if (strcasecmp(e->d_name, name.c_str()) == 0)
      return (slash == std::string::npos ? std::string() : dir) + e->d_name;
  return path;
}
