/*
 * Checks which roles a stored privilege mask grants, and what an accepted or refused choice does
 * to the selector, the status pane, the beep, the open pages and the frame's menu. StoreMask puts
 * the mask in the registry, MakeSelector builds the combo box that reads it, and SelectByUser
 * makes a choice. Building the selector already applies View, so a test that watches the first
 * refusal has to set the mask, the pane and the beep hook beforehand. The frame tests add pages
 * whose CanClose answers from a flag that the test can flip while they are open.
 */
#include "shell/QORSecurityManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "AppFixture.h"
#include "platform/frame/DecoratedFrame.h"
#include "platform/frame/DecoratedMDIFrame.h"
#include "platform/frame/MDIChild.h"
#include "platform/store/Registry.h"
#include "resources/ResourceIds.h"
#include "shell/QORDocManager.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"
#include "shell/tavrel32MDIClient.h"

namespace {

// StoreMask takes this as the order to delete the value; the number itself is not written to the
// registry.
constexpr int32_t kUnreadable = -999;
const char* const kDenied = "Insufficient privileges to perform operation";

// What a mask allows, level by level.
struct TMaskCase {
  int32_t stored;  // kUnreadable: the value is missing
  bool view, design;
  // Indexed by level, with bit n of the mask standing for level n: 15 is binary 01111 and grants
  // levels 0 to 3, while 16 is binary 10000 and grants level 4 alone.
  bool levels[5];  // Guest .. Administrator
};
// 0x3F has all five level bits set and one more. It is not trimmed to 31 but falls back to Guest,
// just like a missing value.
const TMaskCase kMasks[] = {
    {31, true, true, {true, true, true, true, true}},
    {16, false, true, {false, false, false, false, true}},
    {15, true, false, {true, true, true, true, false}},
    {1, true, false, {true, false, false, false, false}},
    {0, false, false, {false, false, false, false, false}},
    // A mask that cannot be read, or that is not a mask of the five levels, grants Guest only.
    {kUnreadable, true, false, {true, false, false, false, false}},
    {-1, true, false, {true, false, false, false, false}},
    {0x3F, true, false, {true, false, false, false, false}},
};

class SecurityTest : public AppFixture {
 protected:
  // The key is opened, not created, so it must exist before the call. A failed assertion here ends
  // only this helper, not the test that called it.
  void StoreMask(int32_t mask) {
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Brenthal\\Tavrel\\Parameters\\Defaults", 0,
                           KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    if (mask == kUnreadable)
      RegDeleteValue(k, "RoleSelectionPrivs");
    else
      RegSetValueEx(k, "RoleSelectionPrivs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), 4);
    RegCloseKey(k);
  }
  // The role selector on a bar of its own, set up (which applies View once).
  QORSecurityManager* MakeSelector(TWindow& bar) {
    auto* sel = new QORSecurityManager(&bar, QORSecurityManager::DefaultId, 0, 0, 125, 80, CBS_DROPDOWNLIST,
                                       25, nullptr, TRoleMode::View);
    // Creating the bar is expected to create its children too, so the selector needs its own
    // Create only when it joins a bar that already has a window, as in later rounds of a loop.
    EXPECT_TRUE(bar.IsCreated() ? sel->Create() : bar.Create());
    PumpPendingMessages();
    return sel;
  }
};

TEST_F(SecurityTest, MasksGrantRolesAndLevels) {
  tav32App app;
  TWindow bar(nullptr, "bar");
  QORSecurityManager* sel = MakeSelector(bar);
  for (const TMaskCase& c : kMasks) {
    SCOPED_TRACE(c.stored);
    StoreMask(c.stored);
    // One selector serves all rows, so the registry has to be read afresh on each call. For -1 the
    // result cannot be the stored value, because that has the Design bits set.
    int32_t mask = sel->GetPrivileges();
    EXPECT_EQ(sel->GetLastMask(), mask);
    EXPECT_EQ((mask & QORSecurityManager::ViewBits) != 0, c.view);
    EXPECT_EQ((mask & QORSecurityManager::DesignBits) != 0, c.design);
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(QORSecurityManager::Grants(mask, level), c.levels[level]);
    // A level outside Guest .. Administrator, from a page file or the registry, is never granted,
    // whatever the stored mask holds.
    for (int32_t level : {-1, 5, 31, 32, 1000, INT_MIN, INT_MAX}) {
      EXPECT_FALSE(QORSecurityManager::Grants(mask, level)) << level;
      // The raw value is tried as well because -1 has every bit set, so only a check of the
      // level's range can refuse level 31. Level 32 would land on the Guest bit if a shift count
      // were taken modulo 32.
      EXPECT_FALSE(QORSecurityManager::Grants(c.stored, level)) << level;
    }
  }
}

TEST_F(SecurityTest, ChoosingARoleFollowsTheMaskReadAtThatMoment) {
  tav32App app;
  TStatusMessage pane;
  app.StatusMessagePane = &pane;
  TWindow bar(nullptr, "bar");
  for (const TMaskCase& c : kMasks) {
    SCOPED_TRACE(c.stored);
    // With a full mask the set-up applies View without a refusal, so every row starts from the
    // same state whatever the row before it stored.
    StoreMask(31);
    QORSecurityManager* sel = MakeSelector(bar);
    ASSERT_EQ(sel->GetString(0), "View");
    ASSERT_EQ(sel->GetString(1), "Design");
    pane.SetText("");
    StoreMask(c.stored);  // applies to the next choice, without restart

    sel->SelectByUser(1);
    PumpPendingMessages();
    EXPECT_EQ(sel->IsDesignMode(), c.design);
    EXPECT_EQ(sel->GetSelIndex(), c.design ? 1 : 0);
    EXPECT_EQ(pane.GetText(), c.design ? "" : kDenied);

    pane.SetText("");
    // After a refused Design this picks the role already in force, and the mask is still
    // consulted: mask 0 shows the refusal again although nothing would change.
    sel->SelectByUser(0);
    PumpPendingMessages();
    // Mask 16 let Design in and now refuses View, so Design stays; mask 31 goes back to View.
    EXPECT_EQ(sel->IsDesignMode(), c.design && !c.view);  // refused: the old role stays
    EXPECT_EQ(pane.GetText(), c.view ? "" : kDenied);
    // The bar outlives the loop, so each selector has to leave it before the next one is made.
    sel->Destroy();
    delete sel;
  }
}

TEST_F(SecurityTest, AtStartUpAMaskWithoutViewShowsTheRefusalOnce) {
  tav32App app;
  TStatusMessage pane;
  app.StatusMessagePane = &pane;
  StoreMask(16);
  std::vector<UINT> beeps;
  SetMessageBeepHook([&](UINT t) { beeps.push_back(t); });
  TWindow bar(nullptr, "bar");
  QORSecurityManager* sel = MakeSelector(bar);
  EXPECT_EQ(pane.GetText(), kDenied);
  EXPECT_EQ(beeps.size(), 1u);
  // There is no earlier role to return to, so the selector stays on View even though the mask
  // allows only Design.
  EXPECT_EQ(sel->GetSelIndex(), 0);
  EXPECT_FALSE(sel->IsDesignMode());
  SetMessageBeepHook({});
}

TEST_F(SecurityTest, ClosingTheListGivesTheFocusBackToTheViewThatHadIt) {
  tav32App app;
  TWindow main(nullptr, "main");
  auto* view = new TWindow(&main, "view");
  QORSecurityManager* sel = MakeSelector(main);
  ASSERT_TRUE(IsWindow(view->GetHandle()));
  main.Show(SW_SHOW);
  // WM_SETFOCUS carries the window that lost the focus. The view must be remembered; the
  // selector's own handle and a null one, sent next, must not replace it.
  sel->WindowProc(WM_SETFOCUS, WPARAM(view->GetHandle()), 0);
  sel->WindowProc(WM_SETFOCUS, WPARAM(sel->GetHandle()), 0);  // back from its own list
  sel->WindowProc(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(sel->GetPreviousFocus(), view->GetHandle());
  sel->SetFocus();
  sel->Notify(CBN_CLOSEUP);
  PumpPendingMessages();
  EXPECT_EQ(GetFocus(), view->GetHandle());
}

// The real start-up: the toolbar's selector applies View once; mask 16 refuses it.
TEST_F(SecurityTest, StartingWithADesignOnlyMaskShowsTheRefusalInTheStatusBar) {
  // No application has run yet in this test to set up the key, and StoreMask only opens it. The
  // mask must be in place before InitInstance builds the toolbar's selector.
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Brenthal\\Tavrel\\Parameters\\Defaults", 0, nullptr,
                           0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  StoreMask(16);
  int beeps = 0;
  SetMessageBeepHook([&](UINT) { ++beeps; });
  {
    tav32App app;
    app.InitInstance();
    PumpPendingMessages();
    ASSERT_NE(app.SecurityManager, nullptr);
    ASSERT_NE(app.StatusMessagePane, nullptr);
    EXPECT_EQ(app.StatusMessagePane->GetText(), kDenied);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(app.SecurityManager->GetSelIndex(), 0);
    app.SecurityManager->SelectByUser(1);
    EXPECT_TRUE(app.SecurityManager->IsDesignMode());
  }
  SetMessageBeepHook({});
}

// A page window that may refuse to close (the user cancelled its save question).
class TPageChild : public TMDIChild {
 public:
  TPageChild(TMDIClient& client, bool* refuse) : TMDIChild(client, "page"), refuse_(refuse) {}
  bool CanClose() override { return !*refuse_; }

 private:
  // Borrowed from the fixture and shared by both pages, so one assignment changes the answer of
  // windows that are already open.
  bool* refuse_;
};

// Leaves a multi-document frame with two open pages and the selector in Design, so each test
// starts right at the switch back to View.
class MultiDocumentRoles : public SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    app = std::make_unique<tav32App>();
    app->ReadPageDirectories();
    client = new tavrel32MDIClient;
    frame = new TDecoratedMDIFrame("Tavrel", IDM_MDIMAIN, *client);
    app->MDIClient = client;
    app->SetMainWindow(frame);
    ASSERT_TRUE(frame->Create());
    for (int i = 0; i < 2; ++i) pages.push_back(new TPageChild(*client, &refuse));
    for (TPageChild* p : pages) ASSERT_TRUE(p->Create());
    for (TPageChild* p : pages) handles.push_back(p->GetHandle());  // closed page windows delete themselves
    sel = MakeSelector(bar);
    // No mask is stored here, so the one already in the registry must allow Design; the assertion
    // below stops the set-up if it does not.
    sel->SelectByUser(1);
    ASSERT_TRUE(sel->IsDesignMode());
    // The menu must differ from IDM_MDIMAIN here, or the check that it is restored would pass
    // without any work done.
    frame->SetMenuDescr(TMenuDescr(IDM_SDIMAIN));  // as if a view had merged its menu
  }
  void TearDown() override {
    sel = nullptr;
    // The bar is a member and would otherwise outlive the application, which is released next.
    bar.Destroy();
    app.reset();
    SecurityTest::TearDown();
  }
  // Asks by window handle because the pointers in pages dangle once a page has closed.
  size_t OpenChildren() const {
    size_t n = 0;
    for (HWND h : handles) n += IsWindow(h);
    return n;
  }

  std::unique_ptr<tav32App> app;
  tavrel32MDIClient* client = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
  std::vector<TPageChild*> pages;
  std::vector<HWND> handles;
  bool refuse = false;
  TWindow bar{nullptr, "bar"};
  QORSecurityManager* sel = nullptr;
};

// Nothing pumps messages here, so closing, menu and default page must all be finished when
// SelectByUser returns.
TEST_F(MultiDocumentRoles, BackToViewClosesThePagesRestoresTheMenuAndOpensTheDefaultPage) {
  sel->SelectByUser(0);
  EXPECT_FALSE(sel->IsDesignMode());
  EXPECT_EQ(OpenChildren(), 0u);
  ASSERT_NE(frame->GetMenuDescr(), nullptr);
  EXPECT_EQ(frame->GetMenuDescr()->GetId(), IDM_MDIMAIN);
  // the default page is opened (there is none: the document error says so)
  EXPECT_EQ(BoxesSaying("Unable to open document."), 1u);
}

// A refusal must leave no half-made switch: the merged menu stays and no default page is tried.
// The second half shows that a refused attempt does not block a later one.
TEST_F(MultiDocumentRoles, APageThatRefusesToCloseKeepsDesign) {
  refuse = true;
  sel->SelectByUser(0);
  EXPECT_TRUE(sel->IsDesignMode());  // no edit view stays open under View
  EXPECT_EQ(sel->GetSelIndex(), 1);
  EXPECT_EQ(OpenChildren(), 2u);
  EXPECT_EQ(frame->GetMenuDescr()->GetId(), IDM_SDIMAIN);
  EXPECT_EQ(BoxesSaying("Unable to open document."), 0u);

  refuse = false;  // saved or discarded: now the switch goes through
  sel->SelectByUser(0);
  EXPECT_FALSE(sel->IsDesignMode());
  EXPECT_EQ(OpenChildren(), 0u);
}

class TRefusingView : public TWindow {
 public:
  explicit TRefusingView(bool* refuse) : TWindow(nullptr, "view"), refuse_(refuse) {}
  bool CanClose() override { return !*refuse_; }

 private:
  bool* refuse_;
};

// The same rule with one view as the frame's client. When the switch succeeds, the menu in place
// is IDM_SDIMAIN, not the multi-document one.
TEST_F(SecurityTest, SingleDocumentPageThatRefusesKeepsDesign) {
  tav32App app;
  app.FrameMode = SingleDocument;
  app.ReadPageDirectories();
  bool refuse = true;
  auto* frame = new TDecoratedFrame(nullptr, "Tavrel", new TRefusingView(&refuse));
  app.SetMainWindow(frame);
  ASSERT_TRUE(frame->Create());
  TWindow bar(nullptr, "bar");
  QORSecurityManager* sel = MakeSelector(bar);
  sel->SelectByUser(1);
  sel->SelectByUser(0);
  EXPECT_TRUE(sel->IsDesignMode());
  EXPECT_EQ(BoxesSaying("Unable to open document."), 0u);
  refuse = false;
  sel->SelectByUser(0);
  EXPECT_FALSE(sel->IsDesignMode());
  EXPECT_EQ(frame->GetMenuDescr()->GetId(), IDM_SDIMAIN);
  EXPECT_EQ(BoxesSaying("Unable to open document."), 1u);
}

}  // namespace
