/*
 * Keeps the chosen role in mode_ and switches the palette when the role really changes.
 */
#include "shell/StandInSecurityManager.h"

#include "shell/tav32App.h"

QORSecurityManager::QORSecurityManager(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style,
                                       uint32_t textLimit, TModule* module, TRoleMode initialMode)
    : QORSecurityCombo(parent, id, x, y, w, h, style, textLimit, module), mode_(initialMode) {}

void QORSecurityManager::SetupWindow() {
  QORSecurityCombo::SetupWindow();
  // The positions must equal the TRoleMode values, because OnSelChange casts the index straight to
  // the role.
  InsertString("View", 0);
  InsertString("Design", 1);
  SetSelIndex(int(mode_));
}

void QORSecurityManager::OnSelChange() {
  // A negative index means that nothing is selected, and the role stays as it was.
  if (GetSelIndex() < 0) return;
  TRoleMode old = mode_;
  mode_ = TRoleMode(GetSelIndex());
  // Choosing the current role again leaves the palette alone.
  if (mode_ == old) return;
  if (tav32App* app = GetTavApp()) app->ShowControlsPalette(mode_ == TRoleMode::Design);
}

bool QORSecurityManager::IsDesignMode() const {
  return mode_ == TRoleMode::Design;
}
