#pragma once
// TEMPORARY stand-in for the document manager and its two page templates until they land: opening a
// page only records the path it was asked for.
// Its members are out of line, so that the real QORDocManager clashes at link time until this goes.
#include <string>
#include <vector>

class LNXDocument;
class TDocument;
class TDocTemplate;  // comes with the real document manager; the stand-in never looks inside one

class QORDocManager {
 public:
  explicit QORDocManager(int mode);
  int GetMode() const { return mode_; }
  LNXDocument* OpenPage(const char* path);  // none: nothing is opened yet
  const std::vector<std::string>& OpenedPages() const { return opened_; }
  // The template for a file name: the runtime template for "*.lnx" (any case), none otherwise.
  TDocTemplate* MatchTemplate(const char* path);
  // Records the path of a document created with a template (dropped files); makes none.
  TDocument* CreateDoc(TDocTemplate* tpl, const char* path, TDocument* parent = nullptr, long flags = 0);
  const std::vector<std::string>& CreatedDocs() const { return created_; }
  TDocument* GetCurrentDoc() const { return current_; }
  void SetCurrentDoc(TDocument* doc) { current_ = doc; }  // tests

 private:
  int mode_;
  std::vector<std::string> opened_;
  std::vector<std::string> created_;
  TDocument* current_ = nullptr;
  int runtimeTemplate_ = 1;
};

// The directory of the "Runtime View" and "Graphical Edit View" templates.
void SetPageTemplatesDirectory(const char* directory);
const std::string& GetPageTemplatesDirectory();
