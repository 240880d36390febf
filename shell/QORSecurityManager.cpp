/*
 * Turns a choice in the role box into a change of mode, provided the stored privilege mask allows
 * it. OnSelChange reads the mask, refuses or accepts the choice, and then shows the palette on the
 * way to Design or calls LeaveDesign on the way back to View. The box's selection and mode_ must
 * agree, so a refused change sets the selection back to the role in force.
 */
#include "shell/QORSecurityManager.h"

#include "platform/frame/FrameWindow.h"
#include "platform/frame/Menu.h"
#include "resources/ResourceIds.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"

QORSecurityManager::QORSecurityManager(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style,
                                       uint32_t textLimit, TModule* module, TRoleMode initialMode)
    : QORSecurityCombo(parent, id, x, y, w, h, style, textLimit, module), mode_(initialMode) {}

QORSecurityManager::QORSecurityManager(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module,
                                       TRoleMode initialMode)
    : QORSecurityCombo(parent, resourceId, textLimit, module), mode_(initialMode) {}

void QORSecurityManager::SetupWindow() {
  QORSecurityCombo::SetupWindow();
  // The positions must equal the TRoleMode values. Inserting by index keeps them so despite
  // CBS_SORT, which would put Design before View if the strings were added without an index.
  InsertString("View", 0);
  InsertString("Design", 1);
  SetSelIndex(int(mode_));
  // Here the old and new roles are the same, so this call reads and checks the mask but starts
  // neither transition.
  OnSelChange();
}

int32_t QORSecurityManager::CheckedMask(int32_t stored) {
  // One bit outside the five levels discards the whole value: 0x1F is kept, while 0x20 or a
  // negative number becomes 1. Zero is kept and grants nothing.
  return (stored & ~AllLevels) == 0 ? stored : UnreadableMask;
}

bool QORSecurityManager::Grants(int32_t mask, int32_t level) {
  // The level becomes a shift count, so it must be in range first. With mask 0x11, level 4 gives 1
  // and is granted; level 1 gives 8, whose low bit is 0, and is not.
  if (level < int32_t(TSecurityLevel::Guest) || level > int32_t(TSecurityLevel::Administrator)) return false;
  return (CheckedMask(mask) >> level) & 1;
}

int32_t QORSecurityManager::GetPrivileges() {
  auto* app = dynamic_cast<tav32App*>(GetApplication());
  lastMask_ = app ? CheckedMask(app->RegReadInt("RoleSelectionPrivs", "Defaults")) : UnreadableMask;
  return lastMask_;
}

void QORSecurityManager::OnSelChange() {
  TRoleMode old = mode_;
  auto* app = dynamic_cast<tav32App*>(GetApplication());
  int32_t mask = GetPrivileges();
  int index = GetSelIndex();
  // One matching bit is enough: mask 1 allows View but not Design, and 0x10 allows Design but not
  // View. No selection (-1) is tested as Design here and dropped further down.
  int32_t required = index == 0 ? ViewBits : DesignBits;
  if (!(mask & required)) {
    ::PostMessage(nullptr, WM_STATUSERROR, 1, 0);
    // Setting the selection from code sends no CBN_SELCHANGE, so this does not run the method
    // again.
    SetSelIndex(int(old));
    return;
  }
  if (index < 0 || index > int(TRoleMode::Design)) return;
  // Set before the transition; LeaveDesign puts Design back if a page refuses to close.
  mode_ = TRoleMode(index);
  if (!app) return;
  if (old == TRoleMode::Design && mode_ == TRoleMode::View)
    LeaveDesign(*app);
  else if (old == TRoleMode::View && mode_ == TRoleMode::Design)
    app->ShowControlsPalette(true);
}

// Back to View: every page window must close first. When one refuses (its save question was
// cancelled), the role stays Design, so that no edit view is left open under View.
void QORSecurityManager::LeaveDesign(tav32App& app) {
  if (!ClosePageWindows(app)) {
    mode_ = TRoleMode::Design;
    SetSelIndex(int(TRoleMode::Design));
    return;
  }
  app.ShowControlsPalette(false);
  if (auto* frame = dynamic_cast<TFrameWindow*>(app.GetMainWindow()))
    frame->SetMenuDescr(TMenuDescr(app.FrameMode == SingleDocument ? IDM_SDIMAIN : IDM_MDIMAIN));
  app.CmNewDefault();
}

// Multi-document: the client's close of all children (none closes when one refuses).
// Single-document: the one page window in the frame's client area.
bool QORSecurityManager::ClosePageWindows(tav32App& app) {
  // With no client window there is nothing to close, which counts as success.
  if (app.FrameMode == MultiDocument) return !app.MDIClient || app.MDIClient->CloseChildren();
  auto* frame = dynamic_cast<TFrameWindow*>(app.GetMainWindow());
  TWindow* client = frame ? frame->GetClientWindow() : nullptr;
  return !client || client->CanClose();
}
