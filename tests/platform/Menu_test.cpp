/*
 * Drives the menu calls against two small resource tables, from loading and lookup to editing,
 * merging and destroying. The fixture registers the tables as 9500 and 9501 before a test body
 * runs, and the tests reach them by those numbers through LoadMenu or TMenuDescr. Menus made by
 * LoadMenu, Merge, MakeMenu or CreatePopupMenu are destroyed by the test itself; a popup goes down
 * with the menu it hangs in unless it was taken out first. Titles flattens one menu level into a
 * list, so that order is compared in one step.
 */
#include "platform/frame/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TMenuItemRes kSep = {MF_SEPARATOR, 0, nullptr};
// Closes the popup opened last: in kView the first kEnd after "&Top" ends "Auto &Tab Order", the
// next one ends "&Configure". The top level has no kEnd of its own.
constexpr TMenuItemRes kEnd = {MF_END, 0, nullptr};

// A frame menu in the shape of the main menu: File | | | Configure | Tools, Window, Help
const TMenuItemRes kFrame[] = {
    {MF_POPUP, 0, "&File"},
    {0, 1, "&New"},
    kSep,
    {MF_GRAYED, 2, "&Save"},
    kEnd,
    kSep,
    kSep,
    kSep,
    {MF_POPUP, 0, "&Configure"},
    {0, 10, "&System"},
    kEnd,
    kSep,
    {MF_POPUP, 0, "&Tools"},
    {0, 32600, "&Configure Tools..."},
    kSep,
    kEnd,
    {MF_POPUP, 0, "&Window"},
    {0, 20, "&Cascade"},
    kEnd,
    {MF_POPUP, 0, "&Help"},
    {0, 30, "&Contents"},
    kEnd,
};
// A view menu without separators: Edit, View, Configure
const TMenuItemRes kView[] = {
    {MF_POPUP, 0, "&Edit"},
    {0, 40, "&Cut"},
    kEnd,
    {MF_POPUP, 0, "&View"},
    {0, 50, "&Grid"},
    kEnd,
    {MF_POPUP, 0, "&Configure"},
    {MF_POPUP, 0, "Auto &Tab Order"},
    {0, 60, "&Top"},
    kEnd,
    {0, 10, "&System"},
    kEnd,
};

std::vector<std::string> Titles(HMENU m) {
  std::vector<std::string> t;
  for (int i = 0; i < GetMenuItemCount(m); ++i) t.push_back(GetMenuText(m, UINT(i), MF_BYPOSITION));
  return t;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddMenuResource(9500, kFrame);
    AddMenuResource(9501, kView);
  }
};

TEST_F(MenuTest, ResourceBuildsPopupsWithStates) {
  HMENU m = LoadMenu(9500);
  ASSERT_TRUE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(m), 9);  // separators included in the plain menu
  HMENU file = GetSubMenu(m, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 1u);
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);  // separator
  EXPECT_EQ(GetMenuItemID(m, 0), 0xFFFFFFFFu);
  // A lookup by command also searches the popups: item 2 sits inside File, not in the bar.
  EXPECT_TRUE(GetMenuState(m, 2, MF_BYCOMMAND) & MF_GRAYED);
  // The result is the state before the call, so the change itself shows only in the next line.
  EXPECT_EQ(EnableMenuItem(m, 2, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND), 0u);
  EXPECT_EQ(EnableMenuItem(m, 999, MF_GRAYED), 0xFFFFFFFFu);
  EXPECT_EQ(LoadMenu(9599), nullptr);
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(IsMenu(file));  // popups go with their menu
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 5, "x"));
}

TEST_F(MenuTest, DescriptorGroupsFromSeparatorsAndMergesByGroup) {
  TMenuDescr frame(9500);
  // Each top-level separator moves on to the next group: File is in 0, three separators lead to
  // Configure in 3, one more to Tools, Window and Help in 4.
  const int expected[] = {1, 0, 0, 1, 3, 0};
  for (int g = 0; g < TMenuDescr::NumGroups; ++g) EXPECT_EQ(frame.GetGroupCount(g), expected[g]) << g;
  EXPECT_EQ(Titles(frame.GetHandle()),
            (std::vector<std::string>{"&File", "&Configure", "&Tools", "&Window", "&Help"}));

  // One count per group puts Edit in 1, View in 2 and Configure in 3. A group the view leaves at 0
  // keeps the frame's popups.
  TMenuDescr view(9501, 0, 1, 1, 1, 0, 0);
  HMENU merged = frame.Merge(view);
  EXPECT_EQ(Titles(merged), (std::vector<std::string>{"&File", "&Edit", "&View", "&Configure", "&Tools",
                                                      "&Window", "&Help"}));
  // the view's Configure replaced the frame's: it holds the nested popup
  HMENU cfg = GetSubMenu(merged, 3);
  ASSERT_NE(GetSubMenu(cfg, 0), nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(cfg, 0), 0), 60u);
  // merged popups are copies: changing them leaves the descriptors alone
  AppendMenu(GetSubMenu(merged, 4), MF_STRING, 38000, "Calc");
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(frame.GetHandle(), 2)), 2);
  DestroyMenu(merged);

  HMENU own = frame.MakeMenu();
  EXPECT_EQ(Titles(own), Titles(frame.GetHandle()));
  DestroyMenu(own);
}

TEST_F(MenuTest, ToolsPopupItemsAppendedAndRemovedByPosition) {
  // The descriptor is a temporary that is gone after this line, so the menu it made has to live on
  // without it.
  HMENU bar = TMenuDescr(9500).MakeMenu();
  // find the Tools popup from the last popup down: the first whose first item is 32600
  HMENU tools = nullptr;
  for (int i = GetMenuItemCount(bar) - 1; i >= 0 && !tools; --i)
    if (HMENU p = GetSubMenu(bar, i); p && GetMenuItemID(p, 0) == 32600) tools = p;
  ASSERT_NE(tools, nullptr);
  uint64_t before = GetMenuRevision(bar);
  AppendMenu(tools, MF_STRING, 38000, "One");
  AppendMenu(tools, MF_STRING, 38001, "Two");
  EXPECT_GT(GetMenuRevision(bar), before);
  EXPECT_EQ(GetMenuItemCount(tools), 4);
  // Deleting from the end keeps the lower positions valid: 3 goes, then 2, and the two resource
  // items stay.
  for (int pos = GetMenuItemCount(tools) - 1; pos >= 2; --pos) DeleteMenu(tools, UINT(pos), MF_BYPOSITION);
  EXPECT_EQ(GetMenuItemCount(tools), 2);
  // Room for seven characters and the terminator, so the longer title is cut and 7 is returned.
  char text[8];
  EXPECT_EQ(GetMenuString(bar, 32600, text, sizeof text, MF_BYCOMMAND), 7);
  EXPECT_STREQ(text, "&Config");
  DestroyMenu(bar);
}

TEST_F(MenuTest, InsertModifyRemoveAndCheck) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 1, "A");
  AppendMenu(m, MF_STRING, 3, "C");
  EXPECT_TRUE(InsertMenu(m, 3, MF_BYCOMMAND | MF_STRING, 2, "B"));
  EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
  EXPECT_EQ(Titles(m), (std::vector<std::string>{"", "A", "B", "C"}));
  EXPECT_TRUE(ModifyMenu(m, 2, MF_BYCOMMAND | MF_STRING, 7, "Bee"));
  EXPECT_EQ(GetMenuItemID(m, 2), 7u);
  EXPECT_EQ(CheckMenuItem(m, 7, MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(m, 7, MF_BYCOMMAND), MF_CHECKED);
  HMENU sub = CreatePopupMenu();
  // The popup lands at position 4, behind the separator, A, Bee and C.
  AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Sub");
  EXPECT_TRUE(RemoveMenu(m, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));  // removed, not destroyed
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<uintptr_t>(nullptr), "Bad"));
  EXPECT_FALSE(DeleteMenu(m, 99, MF_BYPOSITION));
  DestroyMenu(sub);
  DestroyMenu(m);
}

}  // namespace
