/*
 * Notes the requested paths in two lists, one for opened pages and one for created documents, and
 * returns null for both. A null path is noted as an empty string.
 */
#include "shell/StandInDocManager.h"

#include <strings.h>

namespace {
std::string g_templatesDirectory;
}

QORDocManager::QORDocManager(int mode) : mode_(mode) {}

LNXDocument* QORDocManager::OpenPage(const char* path) {
  opened_.emplace_back(path ? path : "");
  return nullptr;
}

void SetPageTemplatesDirectory(const char* directory) {
  g_templatesDirectory = directory ? directory : "";
}
const std::string& GetPageTemplatesDirectory() {
  return g_templatesDirectory;
}

TDocTemplate* QORDocManager::MatchTemplate(const char* path) {
  std::string name = path ? path : "";
  size_t dot = name.rfind('.');
  // Only the last extension counts: "A.LNX" matches, "a.lnx.bak" does not.
  if (dot == std::string::npos || strcasecmp(name.c_str() + dot, ".lnx") != 0) return nullptr;
  // The address of a plain int, good only as a non-null mark; it must never be dereferenced.
  return reinterpret_cast<TDocTemplate*>(&runtimeTemplate_);
}

TDocument* QORDocManager::CreateDoc(TDocTemplate* tpl, const char* path, TDocument*, long) {
  if (tpl) created_.emplace_back(path ? path : "");
  return nullptr;
}
