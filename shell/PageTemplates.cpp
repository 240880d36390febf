#include "shell/PageTemplates.h"

#include "pages/LNXDocument.h"
#include "pages/kvRTView.h"
#include "platform/docview/DocTemplate.h"

class kvGEView;

// The edit view is not part of the program yet: its template cannot make one, and the document
// manager removes the document as it does for any view that fails.
template <>
struct TViewMaker<LNXDocument, kvGEView> {
  static TView* Construct(LNXDocument&) { return nullptr; }
  static bool IsKind(TView&) { return false; }
  static const char* Name() { return "Graphical Edit View"; }
};

namespace {

constexpr const char* kInitialDirectory = "C:\\TAVREL\\LNX";

TDocTemplateT<LNXDocument, kvRTView> g_runtime("Runtime View", "*.LNX", kInitialDirectory, "LNX",
                                               0x58000001u);
TDocTemplateT<LNXDocument, kvGEView> g_edit("Graphical Edit View", "*.LNX", kInitialDirectory, "LNX",
                                            0x58000000u);
std::string g_directory = kInitialDirectory;

}  // namespace

TDocTemplate& RuntimeTemplate() {
  return g_runtime;
}
TDocTemplate& EditTemplate() {
  return g_edit;
}

void SetPageTemplatesDirectory(const char* directory) {
  g_directory = directory ? directory : "";
  g_runtime.SetDirectory(g_directory.c_str());
  g_edit.SetDirectory(g_directory.c_str());
}

const std::string& GetPageTemplatesDirectory() {
  return g_directory;
}
