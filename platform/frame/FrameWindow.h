#pragma once
// Frame windows: a top-level window with a menu bar (from a menu handle or a menu descriptor, into
// which a view's menu is merged), accelerators, an icon, a window class name and a client window
// that fills it. Menu items are enabled through the command enablers of the frame's command route
// each time their popup opens; choosing one posts WM_COMMAND to the frame.
#include <memory>
#include <string>

#include "platform/frame/Menu.h"
#include "platform/window/Window.h"

// WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING and WM_SIZING carry these (lParam points at them).
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};
constexpr UINT WMSZ_BOTTOMRIGHT = 8;
constexpr UINT MSGF_MENU = 2;

// The frame's menu bar as Windows keeps it.
HMENU GetMenu(HWND hwnd);
bool SetMenu(HWND hwnd, HMENU menu);
bool DrawMenuBar(HWND hwnd);

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd = nullptr, bool shrinkToClient = false);
  ~TFrameWindow() override;

  TWindow* GetClientWindow() const { return client_; }
  // The client becomes a child of the frame and fills it; returns the previous client (not deleted).
  virtual TWindow* SetClientWindow(TWindow* client);

  // Menus. The frame owns its menu bar handle.
  bool AssignMenu(int menuResId);
  bool SetMenu(HMENU menu);
  HMENU GetMenu() const { return menu_; }
  void SetMenuDescr(const TMenuDescr& descr);
  const TMenuDescr* GetMenuDescr() const { return menuDescr_.get(); }
  bool MergeMenu(const TMenuDescr& childDescr);  // the frame's descriptor with the child's groups
  bool RestoreMenu();                            // the frame's own descriptor again
  void DrawMenuBar();                            // shows changes to the menu bar at once

  bool SetAccelerators(int accelResId);  // false when there is no such table
  bool SetIcon(int iconResId);
  bool SetIconSm(int iconResId) { return SetIcon(iconResId); }
  void SetWindowClassName(const char* name);
  const std::string& GetWindowClassName() const { return className_; }
  void EnableKBHandler() { kbHandler_ = true; }
  bool IsKBHandlerEnabled() const { return kbHandler_; }

  // Runs the enablers of the popup's commands and sets their states (WM_INITMENUPOPUP does this).
  void EnableMenuCommands(HMENU popup);
  // The menu bar's top-level popup with that title (tests and looking), or null.
  HMENU FindMenuPopup(const char* title) const;
  // Tests: chooses a menu command as the user does (WM_COMMAND is posted to the frame) when it is
  // enabled; false otherwise.
  bool ChooseMenuCommand(UINT id);

  // Layer internals: the frame's menu bar and accelerators in Qt.
  void SyncMenuBar();
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  virtual void ClientAreaChanged() {}

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  // Where the client widget goes (decorated frames put it between their decorations).
  virtual void PlaceClient(QWidget* clientWidget);
  void CmExit();

 private:
  TWindow* client_ = nullptr;
  HMENU menu_ = nullptr;
  std::unique_ptr<TMenuDescr> menuDescr_;
  int accelId_ = 0;
  int iconId_ = 0;
  std::string className_;
  bool kbHandler_ = false;
  bool shrinkToClient_;
  bool adjusting_ = false;
  friend class TFrameWidget;

 public:
  // Applies the window's size rules (WM_SIZING, WM_WINDOWPOSCHANGING) to its current size.
  void ApplyShapeRules();
  DECLARE_RESPONSE_TABLE(TFrameWindow);
};
