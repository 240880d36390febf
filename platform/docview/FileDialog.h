#pragma once
// The open and save file dialogs (Qt's), in the shape the document manager asks for them: a list of
// filters, the preselected one, the initial directory, the default extension and the dialog flags
// (dt... of DocTemplate.h). Patterns match whatever the case of the file names ("*.LNX" finds
// "page.lnx"). Tests install a hook that answers in the dialog's place.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"

struct TFileDialogData {
  std::vector<std::pair<std::string, std::string>> Filters;  // description, patterns ("*.LNX;*.X")
  int FilterIndex = 1;                                       // 1-based: preselected, then chosen
  std::string InitialDir;
  std::string DefExt;    // without the dot; added to a chosen name that has no extension
  std::string FileName;  // the initial name, then the chosen path
  uint32_t Flags = 0;
};

// True when a file was chosen (FileName and FilterIndex then say which).
bool GetOpenFileName(HWND owner, TFileDialogData& data);
bool GetSaveFileName(HWND owner, TFileDialogData& data);

using TFileDialogHook = std::function<bool(bool save, TFileDialogData& data)>;
void SetFileDialogHook(TFileDialogHook hook);  // empty: real dialogs again

// A pattern as Qt's dialog matches it whatever the case: "*.LNX" gives "*.[lL][nN][xX]".
std::string CaseBlindPattern(const std::string& pattern);
