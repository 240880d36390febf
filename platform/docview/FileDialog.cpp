/*
 * Both dialogs run through one routine that sets up a QFileDialog from the request structure and
 * writes the chosen path and filter back into the same structure. An installed hook answers in
 * place of the dialog, before a window or widget is looked up. When the dialog is cancelled the
 * request keeps its values.
 */
#include "platform/docview/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <cctype>

#include "platform/docview/DocTemplate.h"
#include "platform/window/WindowImpl.h"

namespace {

TFileDialogHook g_hook;

// The pair ("Pages", "*.LNX; *.X") gives "Pages (*.[lL][nN][xX] *.[xX])": Qt wants the patterns in
// parentheses, separated by spaces.
QString FilterText(const std::pair<std::string, std::string>& f) {
  QStringList patterns;
  for (const QString& p : FromBytes(f.second).split(';', Qt::SkipEmptyParts))
    patterns << FromBytes(CaseBlindPattern(ToBytes(p.trimmed())));
  return FromBytes(f.first) + " (" + patterns.join(' ') + ")";
}

bool Run(HWND owner, TFileDialogData& data, bool save) {
  if (g_hook) return g_hook(save, data);
  TWindow* w = GetWindowPtr(owner);
  QWidget* parent = w ? w->GetWidget() : nullptr;
  if (parent) parent = parent->window();
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !(data.Flags & dtOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto& f : data.Filters) filters << FilterText(f);
  dialog.setNameFilters(filters);
  // The index is 1-based, so 2 selects filters[1]; a value out of range leaves Qt's own
  // preselection.
  if (data.FilterIndex >= 1 && data.FilterIndex <= int(filters.size()))
    dialog.selectNameFilter(filters[data.FilterIndex - 1]);
  if (!data.InitialDir.empty()) dialog.setDirectory(FromBytes(data.InitialDir));
  if (!data.DefExt.empty()) dialog.setDefaultSuffix(FromBytes(data.DefExt));
  if (!data.FileName.empty()) dialog.selectFile(FromBytes(data.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  data.FileName = ToBytes(dialog.selectedFiles().first());
  // A filter text that is not in the list gives -1 + 1 = 0, which the next line raises to 1.
  data.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (data.FilterIndex < 1) data.FilterIndex = 1;
  return true;
}

}  // namespace

bool GetOpenFileName(HWND owner, TFileDialogData& data) {
  return Run(owner, data, false);
}
bool GetSaveFileName(HWND owner, TFileDialogData& data) {
  return Run(owner, data, true);
}

void SetFileDialogHook(TFileDialogHook hook) {
  g_hook = std::move(hook);
}

std::string CaseBlindPattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    // std::isalpha is undefined for negative values, which a plain char above 127 can have.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      out += '[';
      out += char(std::tolower(u));
      out += char(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}
