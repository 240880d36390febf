// List spin edits: up walks towards the first text, down towards the last, leaving completes a
// typed beginning, the menu lists every text.
#include "pages/TListSpinEdit.h"

#include <gtest/gtest.h>

#include "pages/TSpinner.h"
#include "platform/frame/Menu.h"
#include "platform/window/Application.h"
#include "platform/window/TestInput.h"
#include "support/TempRegistry.h"

namespace {

constexpr int kId = 402;

// Counts the EN_CHANGE notifications of child kId, so a test can tell a step by the user from a
// text set by code.
class TParent : public TWindow {
 public:
  TParent() : TWindow(nullptr, "parent") { Attr.W = 300, Attr.H = 100; }
  void Changed() { ++changes; }
  int changes = 0;
  DECLARE_RESPONSE_TABLE(TParent);
};
DEFINE_RESPONSE_TABLE1(TParent, TWindow)
EV_CHILD_NOTIFY(kId, EN_CHANGE, Changed), END_RESPONSE_TABLE;

class ListSpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit_ = new TListSpinEdit(&parent_, kId, "", 10, 10, 100, 24, 20);
    for (const char* t : {"Red", "Green", "Blue", "\xC4pfel"}) edit_->AddString(t);
    ASSERT_TRUE(parent_.Create());
    parent_.Show(SW_SHOW);
  }
  TempRegistry registry_;
  TApplication app_{"Lists"};
  TParent parent_;
  TListSpinEdit* edit_ = nullptr;
};

TEST_F(ListSpinEditTest, StepsThroughTheTextsAndGreysTheEnds) {
  EXPECT_TRUE(edit_->Settings.ValueMenu);
  EXPECT_EQ(edit_->GetText(), "Red");  // set-up: the settings' value as the index
  TSpinner& s = *edit_->GetSpinner();
  EXPECT_FALSE(s.IsArrowEnabled(TSpinner::Up));
  EXPECT_TRUE(s.IsArrowEnabled(TSpinner::Down));
  SendKey(*edit_, VK_DOWN, true);
  EXPECT_EQ(edit_->GetText(), "Green");
  SendKey(*edit_, VK_DOWN, true, false, true, true);  // Ctrl+Shift: as far as it goes
  EXPECT_EQ(edit_->GetText(), "\xC4pfel");
  EXPECT_FALSE(s.IsArrowEnabled(TSpinner::Down));
  // Already on the last text, so three presses give two notifications.
  SendKey(*edit_, VK_DOWN, true);
  EXPECT_EQ(edit_->GetText(), "\xC4pfel");
  EXPECT_EQ(parent_.changes, 2);
  bool found = false;
  edit_->SetText("\xE4PFEL");  // case ignored in 1252, accented letters too
  EXPECT_EQ(edit_->GetIndex(&found), 3);
  EXPECT_TRUE(found);
  edit_->SetText("Purple");
  // A text outside the list gets the index one past the end, 4 for four texts. One step up from
  // there is 3, the last text.
  EXPECT_EQ(edit_->GetIndex(&found), 4);
  EXPECT_FALSE(found);
  SendKey(*edit_, VK_UP, true);  // from no text in the list: towards the first
  EXPECT_EQ(edit_->GetText(), "\xC4pfel");
}

TEST_F(ListSpinEditTest, LeavingCompletesATypedBeginning) {
  struct Case {
    const char* typed;
    std::string shown;
  };
  // The empty text stays empty although it begins every entry, and x begins none.
  const Case cases[] = {{"gr", "Green"}, {"B", "Blue"}, {"x", "x"}, {"", ""}, {"\xE4", "\xC4pfel"}};
  for (const Case& c : cases) {
    edit_->SetText(c.typed);
    edit_->LeaveField();
    EXPECT_EQ(edit_->GetText(), c.shown) << c.typed;
  }
}

// Global because the timer callback is a plain function pointer, so its lambda can capture
// nothing.
std::vector<TPopupItemView> g_menu;

TEST_F(ListSpinEditTest, TheMenuListsEveryTextWithTheCurrentOneTicked) {
  edit_->SetIndex(2);
  // Started before the click, which does not return until the menu has closed. The callback polls
  // every 10 ms and kills its timer before clicking, so one item is chosen.
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (!GetOpenPopupMenu(&g_menu)) return;
    KillTimer(nullptr, id);
    ClickOpenPopupItem(1);
  });
  SendMouseButton(*edit_, {5, 5}, true, true);
  ASSERT_EQ(g_menu.size(), 4u);
  EXPECT_TRUE(g_menu[2].checked);
  EXPECT_EQ(g_menu[3].text, "\xC4pfel");
  EXPECT_EQ(edit_->GetText(), "Green");
  // The menu choice notified; SetIndex(2) did not.
  EXPECT_EQ(parent_.changes, 1);
}

}  // namespace
