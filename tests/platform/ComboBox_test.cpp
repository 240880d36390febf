/*
 * Exercises the combo box's item list and its notifications. The first test works on a box without
 * a parent or window and follows sorting, insertion and selection by index. The second creates a
 * real parent and child and counts which response table receives each notification.
 */
#include "platform/window/ComboBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

std::vector<std::string> Items(const TComboBox& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.GetCount(); ++i) v.push_back(c.GetString(i));
  return v;
}

TEST(ComboBox, SortsAddedItemsButInsertsWhereAsked) {
  TempRegistry reg;
  TApplication app("combo");
  TComboBox sorted(nullptr, 10, 0, 0, 100, 80, CBS_DROPDOWNLIST | CBS_SORT, 25);
  sorted.AddString("beta");
  sorted.AddString("Alpha");
  sorted.AddString("gamma");
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(sorted.InsertString("zulu", 0), 0);
  // Index -1 appends: four items are present, so the new one gets index 4, whatever CBS_SORT says.
  EXPECT_EQ(sorted.InsertString("end", -1), 4);
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"zulu", "Alpha", "beta", "gamma", "end"}));
  EXPECT_EQ(sorted.InsertString("bad", 9), CB_ERR);

  EXPECT_EQ(sorted.GetSelIndex(), -1);
  EXPECT_EQ(sorted.SetSelIndex(2), 2);
  // "beta" was selected at index 2; the insertion in front moves it to 3.
  sorted.InsertString("first", 0);  // the selection follows its item
  EXPECT_EQ(sorted.GetSelIndex(), 3);
  // A bad index returns CB_ERR and also clears the selection.
  EXPECT_EQ(sorted.SetSelIndex(42), CB_ERR);
  EXPECT_EQ(sorted.GetSelIndex(), -1);
  EXPECT_EQ(sorted.GetString(99), "");
}

// A notification reaches the box's own table first; what it leaves goes to the parent.
class TOwnCombo : public TComboBox {
 public:
  using TComboBox::TComboBox;
  void CbnSelChange() { ++ownSelChanges; }
  int ownSelChanges = 0;
  DECLARE_RESPONSE_TABLE(TOwnCombo);
};
DEFINE_RESPONSE_TABLE1(TOwnCombo, TComboBox)
EV_NOTIFY_AT_CHILD(CBN_SELCHANGE, CbnSelChange), END_RESPONSE_TABLE;

class TParent : public TWindow {
 public:
  TParent() : TWindow(nullptr, "parent") {}
  void CloseUp() { ++closeUps; }
  int closeUps = 0;
  DECLARE_RESPONSE_TABLE(TParent);
};
DEFINE_RESPONSE_TABLE1(TParent, TWindow)
EV_CHILD_NOTIFY(20, CBN_CLOSEUP, CloseUp), END_RESPONSE_TABLE;

TEST(ComboBox, NotifiesItselfThenItsParent) {
  TempRegistry reg;
  TApplication app("combo");
  TParent parent;
  auto* box = new TOwnCombo(&parent, 20, 0, 0, 100, 80, CBS_DROPDOWNLIST, 25);
  ASSERT_TRUE(parent.Create());
  ASSERT_TRUE(IsWindow(box->GetHandle()));
  box->AddString("View");
  box->AddString("Design");
  // Acts as the user's choice and so sends CBN_SELCHANGE, unlike SetSelIndex below.
  box->SelectByUser(1);
  EXPECT_EQ(box->GetSelIndex(), 1);
  EXPECT_EQ(box->ownSelChanges, 1);
  box->SetSelIndex(0);  // a selection made by the program is not a notification
  EXPECT_EQ(box->ownSelChanges, 1);
  // TOwnCombo has no entry for this code, so it passes to the parent's entry for id 20.
  box->Notify(CBN_CLOSEUP);
  EXPECT_EQ(parent.closeUps, 1);
}

}  // namespace
