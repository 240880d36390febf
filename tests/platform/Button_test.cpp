// The push button with real input events: clicks on release only, its own table first, owner
// drawing with its actions and states, and native handling run from inside a handler.
#include "platform/controls/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/gdi/DC.h"
#include "platform/window/Application.h"
#include "platform/window/TestInput.h"
#include "support/TempRegistry.h"

namespace {

// Shared by the buttons and by the parent's table entry, which matches on it: a button built with
// another id would not reach TParent::Clicked. The owner-drawing checks compare CtlID with it, and
// one expected text spells it out as 201.
constexpr int kId = 201;
// Global because handlers of several classes append to it. Each test compares the whole list or
// its first entry, so a test clears it between phases to see only what the next step caused.
std::vector<std::string> g_log;

class TParent : public TWindow {
 public:
  TParent() : TWindow(nullptr, "parent") { Attr.W = 300, Attr.H = 200; }
  void Clicked() { g_log.push_back("parent clicked"); }
  DECLARE_RESPONSE_TABLE(TParent);
};
DEFINE_RESPONSE_TABLE1(TParent, TWindow)
EV_CHILD_NOTIFY(kId, BN_CLICKED, Clicked), END_RESPONSE_TABLE;

class TOwnButton : public TButton {
 public:
  using TButton::TButton;
  // Handles the click and goes no further, so the parent's entry for the same id stays silent and
  // the log holds this one line.
  void Clicked() { g_log.push_back("own clicked"); }
  DECLARE_RESPONSE_TABLE(TOwnButton);
};
DEFINE_RESPONSE_TABLE1(TOwnButton, TButton)
EV_NOTIFY_AT_CHILD(BN_CLICKED, Clicked), END_RESPONSE_TABLE;

// Handlers for the button's input: each logs, then runs the native handling or swallows it.
class THandledButton : public TButton {
 public:
  THandledButton(TWindow* parent, bool passOn) : TButton(parent, kId, "B", 10, 10, 80, 30), passOn_(passOn) {}
  void EvLButtonUp(UINT, const TPoint&) { Pass("up"); }
  void EvKeyDown(UINT key, UINT, UINT) { Pass("key " + std::to_string(key)); }

 private:
  // Logs before the native handling runs, because that handling sends the click notification from
  // inside the call. With passOn_ set, a mouse release therefore gives "up" and then "parent
  // clicked"; the other way round the order would be reversed.
  void Pass(const std::string& what) {
    g_log.push_back(what);
    if (passOn_) DefaultProcessing();
  }
  bool passOn_;
  DECLARE_RESPONSE_TABLE(THandledButton);
};
DEFINE_RESPONSE_TABLE1(THandledButton, TButton)
EV_WM_LBUTTONUP, EV_WM_KEYDOWN, END_RESPONSE_TABLE;

// Members are built in the order they are declared: the temporary registry, then the application,
// then the parent window. Keep that order, since the application starts with the registry in place
// and the window is made with an application running.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    app_.SetMainWindow(parent_);
  }
  // Call it after the test has constructed its controls and changed their Attr: creating the
  // parent is what gives those children their windows.
  bool Show() {
    if (!parent_->Create()) return false;
    parent_->Show(SW_SHOW);
    return true;
  }
  // The focus need not arrive within SetFocus, so messages are pumped until GetFocus names this
  // window or the limit runs out. Key tests must wait for it before they send anything.
  static bool Focus(TWindow* w) {
    w->SetFocus();
    return PumpMessages([&] { return GetFocus() == w->GetHandle(); }, 10000);
  }
  TempRegistry registry_;
  TApplication app_{"Buttons"};
  TParent* parent_ = new TParent;
};

TEST_F(ButtonTest, ClicksOnMouseReleaseAndSpaceReleaseNeverWhileHeld) {
  auto* b = new TButton(parent_, kId, "Start", 10, 10, 80, 30);
  ASSERT_TRUE(Show());
  EXPECT_TRUE(b->GetStyle() & WS_TABSTOP);

  // The point is the middle of the 80 by 30 button, in the button's own coordinates.
  ASSERT_TRUE(SendMouseButton(*b, {40, 15}, true));
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(b->GetState() & BST_PUSHED);
  ASSERT_TRUE(SendMouseButton(*b, {40, 15}, false));
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent clicked"}));
  EXPECT_FALSE(b->GetState() & BST_PUSHED);

  g_log.clear();
  ASSERT_TRUE(Focus(b));
  ASSERT_TRUE(SendKey(*b, VK_SPACE, true));
  // The fourth argument marks the key-down as a repeat. Six key-downs in all must still give a
  // single click, and that only on the release.
  for (int i = 0; i < 5; ++i) SendKey(*b, VK_SPACE, true, true);  // held: the desktop repeats it
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(b->GetState() & BST_PUSHED);
  ASSERT_TRUE(SendKey(*b, VK_SPACE, false));
  EXPECT_EQ(g_log, (std::vector<std::string>{"parent clicked"}));
}

TEST_F(ButtonTest, TheButtonsOwnTableHearsItsClickFirst) {
  auto* b = new TOwnButton(parent_, kId, "Own", 10, 10, 80, 30);
  ASSERT_TRUE(Show());
  // The parent's table also has an entry for this id and code, so a second line in the log would
  // mean the notification went on after the button had handled it.
  ASSERT_TRUE(ClickAt(*b, {20, 10}));
  EXPECT_EQ(g_log, (std::vector<std::string>{"own clicked"}));
}

// Today's layer ate the Qt event whenever a class handled the message: the button lost its click.
TEST_F(ButtonTest, AHandlerRunsTheNativeHandlingAtOnceOrSwallowsIt) {
  // The expected logs per input. The key entry reads "key 32" because VK_SPACE is 32; the key
  // release has no handler in the table, so it adds no line of its own, only the click it causes.
  struct Case {
    bool passOn;
    std::vector<std::string> mouse, space;
  };
  const Case cases[] = {
      {true, {"up", "parent clicked"}, {"key 32", "parent clicked"}},
      {false, {"up"}, {"key 32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passOn ? "passes on" : "swallows");
    g_log.clear();
    // Each case gets its own parent and buttons, so a button left held by the swallowing case
    // cannot affect the other one.
    TParent parent;
    auto* clicked = new THandledButton(&parent, c.passOn);
    auto* pressed = new THandledButton(&parent, c.passOn);  // a swallowed release leaves a button held
    ASSERT_TRUE(parent.Create());
    parent.Show(SW_SHOW);
    ASSERT_TRUE(ClickAt(*clicked, {20, 10}));
    EXPECT_EQ(g_log, c.mouse);
    g_log.clear();
    ASSERT_TRUE(Focus(pressed));
    SendKey(*pressed, VK_SPACE, true);
    SendKey(*pressed, VK_SPACE, false);
    EXPECT_EQ(g_log, c.space);
  }
}

// Owner drawing: the whole item when painted, ODASelect on press and release, ODAFocus on focus.
class TDrawnButton : public TButton {
 public:
  // The style is set in the constructor because it has to be in Attr before the window is created.
  TDrawnButton(TWindow* parent) : TButton(parent, kId, "", 10, 10, 60, 24) { Attr.Style |= BS_OWNERDRAW; }
  void ODADrawEntire(DRAWITEMSTRUCT& d) override { Log("entire", d); }
  void ODASelect(DRAWITEMSTRUCT& d) override { Log("select", d); }
  void ODAFocus(DRAWITEMSTRUCT& d) override { Log("focus", d); }
  // Builds one line from the action and the state, in the fixed order selected, focus, disabled.
  // ODASelect on a held button with the focus gives "select selected focus". It also checks the
  // fields of the structure that are the same for every action.
  void Log(const char* what, const DRAWITEMSTRUCT& d) {
    std::string s = what;
    if (d.itemState & ODS_SELECTED) s += " selected";
    if (d.itemState & ODS_FOCUS) s += " focus";
    if (d.itemState & ODS_DISABLED) s += " disabled";
    EXPECT_EQ(d.CtlType, ODT_BUTTON);
    EXPECT_EQ(d.CtlID, UINT(kId));
    EXPECT_EQ(d.hwndItem, HWindow);
    EXPECT_NE(d.hDC, nullptr);
    EXPECT_EQ(TRect(d.rcItem), TRect(0, 0, 60, 24));
    g_log.push_back(s);
    // the item through the owner's context: red while held, blue otherwise
    TDC dc(d.hDC);
    EXPECT_TRUE(dc.IsValid());
    dc.FillSolidRect(TRect(d.rcItem), d.itemState & ODS_SELECTED ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
};

TEST_F(ButtonTest, OwnerDrawingGetsEachActionWithTheButtonsState) {
  auto* b = new TDrawnButton(parent_);
  ASSERT_TRUE(Show());
  b->UpdateWindow();
  ASSERT_FALSE(g_log.empty());
  // Only the first entry is checked here; whatever else is drawn while the window appears does not
  // matter.
  EXPECT_EQ(g_log.front(), "entire");
  g_log.clear();
  ASSERT_TRUE(Focus(b));
  // The first word is the action, the second the state: ODAFocus was called with ODS_FOCUS set.
  EXPECT_EQ(g_log, (std::vector<std::string>{"focus focus"}));
  g_log.clear();
  ASSERT_TRUE(SendMouseButton(*b, {5, 5}, true));
  // Samples the middle of the 60 by 24 item, which Log fills red while the button is held and blue
  // once it is released.
  EXPECT_EQ(b->GetBufferPixel(30, 12), RGB(255, 0, 0));
  ASSERT_TRUE(SendMouseButton(*b, {5, 5}, false));
  EXPECT_EQ(b->GetBufferPixel(30, 12), RGB(0, 0, 255));
  // The button already has the focus, so pressing it adds no focus action. On release it is
  // redrawn as not selected before the parent hears of the click.
  EXPECT_EQ(g_log, (std::vector<std::string>{"select selected focus", "select focus", "parent clicked"}));
  g_log.clear();
  b->EnableWindow(false);
  // The log is compared straight after the call, so both drawings have to happen within
  // EnableWindow.
  EXPECT_EQ(g_log, (std::vector<std::string>{"focus disabled", "entire disabled"}));  // it lost the focus
}

// A parent with a WM_DRAWITEM handler draws its owner-drawn children itself.
class TDrawingParent : public TParent {
 public:
  // The WPARAM is the control's id and the LPARAM points to the DRAWITEMSTRUCT. Returning 1
  // reports the message as handled, so the button's own ODA methods are not called for it.
  LRESULT EvDrawItem(WPARAM id, LPARAM l) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    g_log.push_back("parent draws " + std::to_string(id) + " action " + std::to_string(d->itemAction));
    return 1;
  }
  DECLARE_RESPONSE_TABLE(TDrawingParent);
};
DEFINE_RESPONSE_TABLE1(TDrawingParent, TParent)
EV_MESSAGE(WM_DRAWITEM, EvDrawItem), END_RESPONSE_TABLE;

TEST_F(ButtonTest, AParentThatHandlesDrawItemDrawsInstead) {
  TDrawingParent parent;
  auto* b = new TDrawnButton(&parent);
  ASSERT_TRUE(parent.Create());
  parent.Show(SW_SHOW);
  b->UpdateWindow();
  ASSERT_FALSE(g_log.empty());
  // 201 is kId and action 1 is ODA_DRAWENTIRE. Had the button drawn itself first, the entry would
  // read "entire".
  EXPECT_EQ(g_log.front(), "parent draws 201 action 1");
}

TEST_F(ButtonTest, SetFontKeepsTheFontHandle) {
  auto* b = new TButton(parent_, kId, "F", 0, 0, 40, 20);
  ASSERT_TRUE(Show());
  // Null stands for the system font: no font has been set yet.
  EXPECT_EQ(b->GetWindowFont(), nullptr);
  TFont font("Arial", 15);
  b->SetWindowFont(font.GetHandle(), true);
  EXPECT_EQ(b->GetWindowFont(), font.GetHandle());
  // Takes the font off the button again before the local TFont goes out of scope.
  b->SetWindowFont(nullptr, false);
  EXPECT_EQ(b->GetWindowFont(), nullptr);
}

// Tab walks the controls with a tab stop in creation order; one without a tab stop is skipped.
TEST_F(ButtonTest, TabWalksTheTabStopsInOrder) {
  auto* first = new TButton(parent_, 1, "1", 0, 0, 40, 20);
  auto* edit = new TEdit(parent_, 2, "", 50, 0, 60, 20);
  auto* skipped = new TButton(parent_, 3, "3", 120, 0, 40, 20);
  // Must come before Show, which creates the window from Attr.
  skipped->Attr.Style &= ~WS_TABSTOP;
  auto* last = new TButton(parent_, 4, "4", 170, 0, 40, 20);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Focus(first));
  std::vector<HWND> seen;
  for (int i = 0; i < 3; ++i) {
    HWND f = GetFocus();
    SendKey(f, VK_TAB, true);
    // The release goes to the window that got the press, although the focus has moved on by then.
    SendKey(f, VK_TAB, false);
    seen.push_back(GetFocus());
  }
  // Three presses starting at the first button: the edit, the last button past the skipped one,
  // then round to the first again.
  EXPECT_EQ(seen, (std::vector<HWND>{edit->GetHandle(), last->GetHandle(), first->GetHandle()}));
  SendKey(GetFocus(), VK_TAB, true, false, true);  // Shift+Tab goes back
  EXPECT_EQ(GetFocus(), last->GetHandle());
  EXPECT_NE(GetFocus(), skipped->GetHandle());
}

}  // namespace
