#include "shell/StandInDocManager.h"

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
