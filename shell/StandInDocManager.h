#pragma once
// TEMPORARY stand-in for the document manager and its two page templates until they land: opening a
// page only records the path it was asked for.
// Its members are out of line, so that the real QORDocManager clashes at link time until this goes.
#include <string>
#include <vector>

class LNXDocument;

class QORDocManager {
 public:
  explicit QORDocManager(int mode);
  int GetMode() const { return mode_; }
  LNXDocument* OpenPage(const char* path);  // none: nothing is opened yet
  const std::vector<std::string>& OpenedPages() const { return opened_; }

 private:
  int mode_;
  std::vector<std::string> opened_;
};

// The directory of the "Runtime View" and "Graphical Edit View" templates.
void SetPageTemplatesDirectory(const char* directory);
const std::string& GetPageTemplatesDirectory();
