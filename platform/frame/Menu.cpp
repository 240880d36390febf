/*
 * Keeps menus as trees of items in memory and offers the Windows menu calls on them. A set of live
 * handles tells valid menus from destroyed ones, and each edit stamps the changed menu from one
 * common clock, so a change anywhere in a tree can be noticed by comparing revisions. Calls that
 * address an item go through one search, which also looks into popups when given a command id. On
 * top of this, TMenuDescr splits a menu bar into counted groups and merges two bars group by
 * group.
 */
#include "platform/frame/Menu.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

struct HMENU__ {
  struct Item {
    UINT flags = 0;  // MF_ bits
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;  // owned
  };
  std::vector<Item> items;
  // Clock value of the last change to this menu's own items; its popups carry their own stamps.
  uint64_t stamp = 0;
};

namespace {

// Serves as the failure result and, in AppendMenu, as a position past the end of the list.
constexpr UINT kNoItem = 0xFFFFFFFFu;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// A local static exists from its first use, so menus can be made while other static objects are
// still being set up.
std::unordered_set<HMENU>& Live() {
  static std::unordered_set<HMENU> live;
  return live;
}
// One clock for all menus makes their stamps comparable. The first stamp is 1, which leaves 0 for
// an invalid handle.
uint64_t& Clock() {
  static uint64_t clock = 0;
  return clock;
}
void Touch(HMENU m) {
  m->stamp = ++Clock();
}

HMENU NewMenu() {
  HMENU m = new HMENU__;
  Live().insert(m);
  Touch(m);
  return m;
}

void Free(HMENU m) {
  // Popups go with their menu; one that was already destroyed through its own handle is skipped.
  for (auto& it : m->items)
    if (it.popup && IsMenu(it.popup)) Free(it.popup);
  Live().erase(m);
  delete m;
}

// The index of the item, by position or by command id (searching this menu only).
int Locate(HMENU m, UINT item, UINT flags) {
  if (!IsMenu(m)) return -1;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? int(item) : -1;
  // Popups and separators never match an id, and the first match wins.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!m->items[i].popup && !(m->items[i].flags & MF_SEPARATOR) && m->items[i].id == item) return int(i);
  return -1;
}

// Finds a command in the menu or its popups, for the by-command calls.
bool LocateDeep(HMENU m, UINT item, UINT flags, HMENU* holder, int* index) {
  if (!IsMenu(m)) return false;
  int i = Locate(m, item, flags);
  if (i >= 0) {
    *holder = m;
    *index = i;
    return true;
  }
  // A position refers to the given menu alone. Only ids are looked up in popups, depth first and
  // after the menu's own items, so the holder can be a nested menu.
  if (flags & MF_BYPOSITION) return false;
  for (auto& it : m->items)
    if (it.popup && LocateDeep(it.popup, item, flags, holder, index)) return true;
  return false;
}

bool MakeItem(UINT flags, uintptr_t idOrPopup, const char* text, HMENU__::Item& item) {
  // The mask keeps bits that only steer the call, such as MF_BYPOSITION, out of the stored item.
  item.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
  if (flags & MF_POPUP) {
    HMENU popup = reinterpret_cast<HMENU>(idOrPopup);
    if (!IsMenu(popup)) return false;
    item.popup = popup;
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = UINT(idOrPopup);
  }
  item.text = (flags & MF_SEPARATOR) || !text ? "" : text;
  return true;
}

// Builds a popup (or the bar) from resource lines starting at i; leaves i after its MF_END.
void Build(HMENU m, std::span<const TMenuItemRes> lines, size_t& i) {
  while (i < lines.size()) {
    const TMenuItemRes& line = lines[i++];
    if (line.flags & MF_END) return;
    if (line.flags & MF_POPUP) {
      HMENU popup = NewMenu();
      // The index is shared by reference, so the nested call consumes the popup's lines and this
      // loop goes on behind them. For popup, item, item, MF_END, item, the first two items land in
      // the popup and the last one in the outer menu. The MF_END line adds no item itself.
      Build(popup, lines, i);
      AppendMenu(m, MF_POPUP | (line.flags & kStateBits), reinterpret_cast<uintptr_t>(popup), line.text);
    } else {
      AppendMenu(m, line.flags & (kStateBits | MF_SEPARATOR), line.id, line.text);
    }
  }
}

}  // namespace

HMENU CreateMenu() {
  return NewMenu();
}
HMENU CreatePopupMenu() {
  return NewMenu();
}

HMENU LoadMenu(int resId) {
  std::span<const TMenuItemRes> lines = FindMenuResource(resId);
  // An unknown or empty resource gives null, not an empty menu; the TMenuDescr constructors
  // replace it with one.
  if (lines.empty()) return nullptr;
  HMENU m = NewMenu();
  size_t i = 0;
  Build(m, lines, i);
  return m;
}

bool DestroyMenu(HMENU menu) {
  if (!IsMenu(menu)) return false;
  Free(menu);
  return true;
}

// Only compares the handle with the set and does not read through it, so a destroyed handle can be
// asked about too.
bool IsMenu(HMENU menu) {
  return menu && Live().count(menu);
}

HMENU CopyMenu(HMENU menu) {
  if (!IsMenu(menu)) return nullptr;
  HMENU copy = NewMenu();
  for (const auto& it : menu->items) {
    HMENU__::Item item = it;
    // Each menu owns its popups, so they are copied as well; sharing one would have it freed with
    // either menu.
    if (it.popup) item.popup = CopyMenu(it.popup);
    copy->items.push_back(std::move(item));
  }
  return copy;
}

int GetMenuItemCount(HMENU menu) {
  return IsMenu(menu) ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  if (!IsMenu(menu) || pos < 0 || size_t(pos) >= menu->items.size()) return kNoItem;
  const auto& it = menu->items[size_t(pos)];
  return it.popup ? kNoItem : it.id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  if (!IsMenu(menu) || pos < 0 || size_t(pos) >= menu->items.size()) return nullptr;
  return menu->items[size_t(pos)].popup;
}

bool AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text) {
  // No menu has that many items, so InsertMenu falls back to its default index, the end.
  return InsertMenu(menu, kNoItem, flags | MF_BYPOSITION, idOrPopup, text);
}

// By position, a number past the end appends. By command, the new item goes in front of the found
// one, in whichever popup holds it. On success the menu owns a passed popup; on failure it stays
// with the caller.
bool InsertMenu(HMENU menu, UINT pos, UINT flags, uintptr_t idOrPopup, const char* text) {
  if (!IsMenu(menu)) return false;
  HMENU__::Item item;
  if (!MakeItem(flags, idOrPopup, text, item)) return false;
  HMENU holder = menu;
  int index = int(menu->items.size());
  if (!(flags & MF_BYPOSITION)) {
    if (!LocateDeep(menu, pos, flags, &holder, &index)) return false;
  } else if (pos < menu->items.size()) {
    index = int(pos);
  }
  holder->items.insert(holder->items.begin() + index, std::move(item));
  Touch(holder);
  return true;
}

bool ModifyMenu(HMENU menu, UINT item, UINT flags, uintptr_t idOrPopup, const char* text) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return false;
  HMENU__::Item replacement;
  if (!MakeItem(flags, idOrPopup, text, replacement)) return false;
  HMENU old = holder->items[size_t(i)].popup;
  // The popup being replaced is destroyed, unless the new item carries the same one again.
  if (old && old != replacement.popup) DestroyMenu(old);
  holder->items[size_t(i)] = std::move(replacement);
  Touch(holder);
  return true;
}

bool RemoveMenu(HMENU menu, UINT item, UINT flags) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return false;
  // A popup taken out here is not destroyed and belongs to the caller again; DeleteMenu destroys
  // it.
  holder->items.erase(holder->items.begin() + i);
  Touch(holder);
  return true;
}

bool DeleteMenu(HMENU menu, UINT item, UINT flags) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return false;
  // Read before the erase, which ends the item that holds the handle.
  HMENU popup = holder->items[size_t(i)].popup;
  holder->items.erase(holder->items.begin() + i);
  if (popup) DestroyMenu(popup);
  Touch(holder);
  return true;
}

namespace {
// Sets the item's flags under mask to those of flags; the previous ones under mask, or kNoItem.
UINT ChangeItemFlags(HMENU menu, UINT item, UINT flags, UINT mask) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return kNoItem;
  auto& it = holder->items[size_t(i)];
  UINT previous = it.flags & mask;
  // Setting a state the item already has leaves the stamp alone, so repeated enabling does not
  // look like a menu change.
  if (previous != (flags & mask)) {
    it.flags = (it.flags & ~mask) | (flags & mask);
    Touch(holder);
  }
  return previous;
}
}  // namespace

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return ChangeItemFlags(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  return ChangeItemFlags(menu, item, flags, MF_CHECKED);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return kNoItem;
  const auto& it = holder->items[size_t(i)];
  return (it.flags & (kStateBits | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK)) |
         (it.popup ? MF_POPUP : 0);
}

std::string GetMenuText(HMENU menu, UINT item, UINT flags) {
  HMENU holder;
  int i;
  if (!LocateDeep(menu, item, flags, &holder, &i)) return {};
  return holder->items[size_t(i)].text;
}

// Without a buffer the result is the text length without the terminator. Otherwise the text is cut
// to fit: "Open" with a capacity of 3 stores "Op" and a zero and returns 2.
int GetMenuString(HMENU menu, UINT item, char* buffer, int capacity, UINT flags) {
  std::string text = GetMenuText(menu, item, flags);
  if (!buffer || capacity <= 0) return int(text.size());
  size_t n = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return int(n);
}

bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* pos) {
  return LocateDeep(menu, id, MF_BYCOMMAND, holder, pos);
}

// The newest stamp in the whole tree. Taking a popup out through RemoveMenu or DeleteMenu does not
// lower it, because the menu that held the popup gets a newer stamp.
uint64_t GetMenuRevision(HMENU menu) {
  if (!IsMenu(menu)) return 0;
  uint64_t r = menu->stamp;
  for (const auto& it : menu->items)
    if (it.popup) r = std::max(r, GetMenuRevision(it.popup));
  return r;
}

// Menu descriptors

TMenuDescr::TMenuDescr() : menu_(CreateMenu()) {}

TMenuDescr::TMenuDescr(int resId) : menu_(LoadMenu(resId)), id_(resId) {
  if (!menu_) {
    menu_ = CreateMenu();
    return;
  }
  // top-level separators end groups; the popups between them count for the group
  int group = 0;
  // The position moves on only past kept items, since deleting a separator shifts the next item
  // into its place. Popup, popup, separator, popup becomes three items with counts 2 and 1.
  // Separators beyond the last group leave the rest in that group.
  for (int pos = 0; pos < GetMenuItemCount(menu_);) {
    if (GetMenuState(menu_, UINT(pos), MF_BYPOSITION) & MF_SEPARATOR) {
      DeleteMenu(menu_, UINT(pos), MF_BYPOSITION);
      group = std::min(group + 1, int(NumGroups) - 1);
    } else {
      ++counts_[group];
      ++pos;
    }
  }
}

// Merge turns the counts into positions, so they have to match the menu's top-level items in
// order. Separators are not removed here and take up a position each.
TMenuDescr::TMenuDescr(int resId, int f, int e, int c, int o, int w, int h)
    : menu_(LoadMenu(resId)), id_(resId) {
  if (!menu_) menu_ = CreateMenu();
  int counts[NumGroups] = {f, e, c, o, w, h};
  std::copy(std::begin(counts), std::end(counts), counts_);
}

TMenuDescr::TMenuDescr(const TMenuDescr& other) : menu_(CopyMenu(other.menu_)), id_(other.id_) {
  std::copy(std::begin(other.counts_), std::end(other.counts_), counts_);
}

TMenuDescr& TMenuDescr::operator=(const TMenuDescr& other) {
  // Assigning to itself would destroy the menu before it could be copied.
  if (this != &other) {
    DestroyMenu(menu_);
    menu_ = CopyMenu(other.menu_);
    id_ = other.id_;
    std::copy(std::begin(other.counts_), std::end(other.counts_), counts_);
  }
  return *this;
}

TMenuDescr::~TMenuDescr() {
  DestroyMenu(menu_);
}

// For each group the other menu's items are used if it has some, otherwise this one's. With counts
// 1,1,0,0,0,1 here and 0,2,0,0,1,0 there, the result is this menu's first item, the other's three
// and this menu's last. The caller owns the new menu.
HMENU TMenuDescr::Merge(const TMenuDescr& other) const {
  HMENU merged = CreateMenu();
  int mine = 0, theirs = 0;  // first popup of the current group in each menu
  for (int g = 0; g < NumGroups; ++g) {
    const bool useOther = other.counts_[g] > 0;
    const TMenuDescr& from = useOther ? other : *this;
    const int first = useOther ? theirs : mine;
    for (int k = 0; k < from.counts_[g]; ++k) {
      int pos = first + k;
      HMENU popup = GetSubMenu(from.menu_, pos);
      if (popup) {
        AppendMenu(merged, MF_POPUP | (GetMenuState(from.menu_, UINT(pos), MF_BYPOSITION) & kStateBits),
                   reinterpret_cast<uintptr_t>(CopyMenu(popup)),
                   GetMenuText(from.menu_, UINT(pos), MF_BYPOSITION).c_str());
      } else if (GetMenuItemID(from.menu_, pos) != kNoItem) {
        AppendMenu(merged, GetMenuState(from.menu_, UINT(pos), MF_BYPOSITION) & kStateBits,
                   GetMenuItemID(from.menu_, pos), GetMenuText(from.menu_, UINT(pos), MF_BYPOSITION).c_str());
      }
    }
    // Both positions advance whichever menu was used; otherwise a replaced group's items would
    // turn up in a later group.
    mine += counts_[g];
    theirs += other.counts_[g];
  }
  return merged;
}
