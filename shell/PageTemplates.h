#pragma once
// The two page templates, "Runtime View" first and "Graphical Edit View" second (both defined in
// PageTemplates.cpp, so their order in the template list holds). They live as long as the program.
#include <string>

class TDocTemplate;

TDocTemplate& RuntimeTemplate();
TDocTemplate& EditTemplate();

// The directory both templates offer in the file dialogs ("LNXDir" at start and after System
// Configuration).
void SetPageTemplatesDirectory(const char* directory);
const std::string& GetPageTemplatesDirectory();
