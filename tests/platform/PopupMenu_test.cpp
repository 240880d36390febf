// TrackPopupMenu with the real popup open: checked and greyed items, column breaks, choosing by
// real mouse events and by keys, the returned command and the posted one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/frame/Menu.h"
#include "platform/window/Application.h"
#include "platform/window/TestInput.h"
#include "platform/window/Window.h"
#include "support/TempRegistry.h"

namespace {

std::function<void()> g_whileOpen;
std::vector<TPopupItemView> g_seen;

// Runs the step once the popup is open (from a timer of the popup's own loop).
void WhenOpen(std::function<void()> step) {
  g_whileOpen = std::move(step);
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (!GetOpenPopupMenu(&g_seen)) return;
    KillTimer(nullptr, id);
    auto step = std::move(g_whileOpen);
    step();
  });
}

class TOwner : public TWindow {
 public:
  TOwner() : TWindow(nullptr, "owner") {}
  void EvCommandId(UINT id) { commands.push_back(id); }
  LRESULT EvInitMenuPopup(WPARAM, LPARAM) {
    ++inits;
    return 0;
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_COMMAND) commands.push_back(LOWORD(w));
    return TWindow::WindowProc(msg, w, l);
  }
  std::vector<UINT> commands;
  int inits = 0;
  DECLARE_RESPONSE_TABLE(TOwner);
};
DEFINE_RESPONSE_TABLE1(TOwner, TWindow)
EV_MESSAGE(WM_INITMENUPOPUP, EvInitMenuPopup), END_RESPONSE_TABLE;

// 40 values in three columns: a break at 15, a break with a line at 30; 7 ticked, 3 greyed.
HMENU ValueMenu() {
  HMENU m = CreatePopupMenu();
  for (int i = 0; i < 40; ++i) {
    UINT flags = MF_STRING;
    if (i == 15) flags |= MF_MENUBREAK;
    if (i == 30) flags |= MF_MENUBARBREAK;
    if (i == 7) flags |= MF_CHECKED;
    if (i == 3) flags |= MF_GRAYED;
    AppendMenu(m, flags, 10000 + i, std::to_string(i * 5).c_str());
  }
  return m;
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Create());
    menu_ = ValueMenu();
  }
  void TearDown() override { DestroyMenu(menu_); }
  TempRegistry registry_;
  TApplication app_{"Popups"};
  TOwner owner_;
  HMENU menu_ = nullptr;
};

TEST_F(PopupMenuTest, ShowsChecksGreyingAndColumnsAndReturnsTheChosenItem) {
  WhenOpen([] { ClickOpenPopupItem(20); });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_CENTERALIGN, 200, 200, 0, owner_), 10020);
  ASSERT_EQ(g_seen.size(), 40u);
  EXPECT_EQ(owner_.inits, 1);
  for (size_t i = 0; i < g_seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].text, std::to_string(i * 5));
    EXPECT_EQ(g_seen[i].id, 10000 + i);
    EXPECT_EQ(g_seen[i].checked, i == 7);
    EXPECT_EQ(g_seen[i].grayed, i == 3);
    EXPECT_EQ(g_seen[i].column, i < 15 ? 0 : i < 30 ? 1 : 2);
  }
  // a new column starts at the top, right of the one before
  EXPECT_EQ(g_seen[15].rect.top, g_seen[0].rect.top);
  EXPECT_GE(g_seen[15].rect.left, g_seen[14].rect.right);
  EXPECT_GE(g_seen[30].rect.left, g_seen[29].rect.right);
  EXPECT_TRUE(owner_.commands.empty());  // a returned command is not sent as well
}

TEST_F(PopupMenuTest, GreyedItemsCannotBeChosenAndEscapeChoosesNothing) {
  WhenOpen([] {
    ClickOpenPopupItem(3);  // greyed: the menu stays open
    g_seen.clear();
    if (GetOpenPopupMenu(&g_seen)) PressKeyOnModal(VK_ESCAPE);
  });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_), 0);
  EXPECT_EQ(g_seen.size(), 40u);
}

TEST_F(PopupMenuTest, KeysWalkTheItemsAndColumns) {
  WhenOpen([] {
    PressKeyOnModal(VK_DOWN);   // 0
    PressKeyOnModal(VK_DOWN);   // 1
    PressKeyOnModal(VK_RIGHT);  // the item beside it in the next column: 16
    PressKeyOnModal(VK_RETURN);
  });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_), 10016);
}

TEST_F(PopupMenuTest, WithoutReturnCmdTheChoiceIsPostedToTheOwner) {
  WhenOpen([] { ClickOpenPopupItem(5, true); });  // the right button chooses with TPM_RIGHTBUTTON
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RIGHTBUTTON, 10, 10, 0, owner_), 1);
  EXPECT_TRUE(owner_.commands.empty());  // posted, not sent
  ASSERT_TRUE(PumpMessages([&] { return !owner_.commands.empty(); }, 10000));
  EXPECT_EQ(owner_.commands, (std::vector<UINT>{10005}));

  WhenOpen([] { ClickOpenPopupItem(5, true); });  // without it the right button does nothing
  SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PressKeyOnModal(VK_ESCAPE);
  });
  EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 10, 10, 0, owner_), 0);
}

}  // namespace
