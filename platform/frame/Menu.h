#pragma once
// Menus as Windows keeps them: a menu handle holds items in order (commands, separators, popups
// with menus of their own); the frames show a menu bar from one. Handles are checked: a destroyed
// menu's handle is detected, never dereferenced. User-interface thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/services/Resources.h"

struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_MENUBARBREAK = 0x0020;  // the item starts a new column, with a line between
constexpr UINT MF_MENUBREAK = 0x0040;     // the item starts a new column

HMENU CreateMenu();
HMENU CreatePopupMenu();
// A menu from a menu resource (platform/services/Resources.h); null when there is none.
HMENU LoadMenu(int resId);
bool DestroyMenu(HMENU menu);  // with its popups
bool IsMenu(HMENU menu);
// A full copy with copies of its popups.
HMENU CopyMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The command id at the position; 0xFFFFFFFF for a popup or a position outside the menu; 0 for a
// separator.
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
// flags: MF_STRING, MF_SEPARATOR or MF_POPUP (idOrPopup then is the popup's handle, which the menu
// takes over), with MF_GRAYED / MF_DISABLED / MF_CHECKED.
bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text);
// Before the item at pos (MF_BYPOSITION; -1 or past the end appends) or before the item with the
// command id pos.
bool InsertMenu(HMENU menu, UINT pos, UINT flags, uintptr_t idOrPopup, const char* text);
bool ModifyMenu(HMENU menu, UINT item, UINT flags, uintptr_t idOrPopup, const char* text);
bool DeleteMenu(HMENU menu, UINT item, UINT flags);  // destroys a popup item's menu
bool RemoveMenu(HMENU menu, UINT item, UINT flags);  // hands a popup back without destroying it
// The previous state (MF_GRAYED / MF_DISABLED bits), 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_ flags of the item (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED); 0xFFFFFFFF
// when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the text (at most capacity - 1 characters and a terminator); returns its length.
int GetMenuString(HMENU menu, UINT item, char* buffer, int capacity, UINT flags);
std::string GetMenuText(HMENU menu, UINT item, UINT flags);
// Searches the menu and its popups for a command; the menu that holds it and its position.
bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* pos);

// Bumped by every change of the menu or of its popups: the menu bar shown from it re-reads it.
uint64_t GetMenuRevision(HMENU menu);

// The framework's menu wrapper.
class TMenu {
 public:
  explicit TMenu(HMENU menu = nullptr) : menu_(menu) {}
  HMENU GetHandle() const { return menu_; }
  operator HMENU() const { return menu_; }
  int GetMenuItemCount() const { return ::GetMenuItemCount(menu_); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(menu_, pos); }
  HMENU GetSubMenu(int pos) const { return ::GetSubMenu(menu_, pos); }
  bool AppendMenu(UINT flags, uintptr_t id = 0, const char* text = nullptr) {
    return ::AppendMenu(menu_, flags, id, text);
  }
  bool InsertMenu(UINT pos, UINT flags, uintptr_t id = 0, const char* text = nullptr) {
    return ::InsertMenu(menu_, pos, flags, id, text);
  }
  bool DeleteMenu(UINT item, UINT flags) { return ::DeleteMenu(menu_, item, flags); }
  bool RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(menu_, item, flags); }
  UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(menu_, item, flags); }
  DWORD CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(menu_, item, flags); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(menu_, item, flags); }
  std::string GetMenuString(UINT item, UINT flags) const { return ::GetMenuText(menu_, item, flags); }
  bool IsOK() const { return ::IsMenu(menu_); }

 private:
  HMENU menu_;
};

// A menu with its merge groups: file, edit, container, object, window and help, each a number of
// consecutive popups. Merging a view's descriptor into the frame's takes, group by group, the
// view's popups where the view has any and the frame's otherwise.
class TMenuDescr {
 public:
  enum TGroup { FileGroup, EditGroup, ContainerGroup, ObjectGroup, WindowGroup, HelpGroup, NumGroups };
  TMenuDescr();
  // From a menu resource whose top-level separators delimit the groups (the separators are dropped).
  explicit TMenuDescr(int resId);
  // From a menu resource with the group counts given.
  TMenuDescr(int resId, int fileCount, int editCount, int containerCount, int objectCount, int windowCount,
             int helpCount);
  TMenuDescr(const TMenuDescr& other);
  TMenuDescr& operator=(const TMenuDescr& other);
  ~TMenuDescr();

  HMENU GetHandle() const { return menu_; }
  bool IsOK() const { return IsMenu(menu_); }
  int GetGroupCount(int group) const { return group >= 0 && group < NumGroups ? counts_[group] : 0; }
  int GetId() const { return id_; }
  // A new menu: this descriptor's popups, each group replaced by other's where other has any.
  HMENU Merge(const TMenuDescr& other) const;
  // A copy of this descriptor's menu alone.
  HMENU MakeMenu() const { return CopyMenu(menu_); }

 private:
  HMENU menu_ = nullptr;
  int id_ = 0;
  int counts_[NumGroups] = {};
};

// TrackPopupMenu
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;  // either button chooses
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the menu at the screen point until an item is chosen or the menu is dismissed (the call
// returns then). Items keep their checks and greying; MF_MENUBREAK and MF_MENUBARBREAK start new
// columns. The owner gets WM_INITMENUPOPUP first (unless TPM_NONOTIFY). With TPM_RETURNCMD the
// chosen id is returned (0 for none) and nothing is sent; otherwise WM_COMMAND with the id is posted
// to the owner and the result is non-zero when an item was chosen. User-interface thread.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                   const RECT* rect = nullptr);

// Tests: the popup menu TrackPopupMenu shows now. Rectangles are in the menu's own coordinates.
struct TPopupItemView {
  std::string text;
  UINT id = 0;
  bool checked = false, grayed = false, separator = false;
  int column = 0;
  RECT rect{};
};
bool GetOpenPopupMenu(std::vector<TPopupItemView>* items, RECT* screenRect = nullptr);
// Real mouse events: the pointer to the item's centre, then a press and release of the button.
bool ClickOpenPopupItem(int index, bool rightButton = false);
