// Range spin edits driven by real mouse and key events: arrows, keys and the value menu change the
// text and notify; repeats run on the layer's manual timer clock.
#include "pages/TRangeSpinEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pages/TSpinner.h"
#include "platform/frame/Menu.h"
#include "platform/store/Profile.h"
#include "platform/window/Application.h"
#include "platform/window/SysColors.h"
#include "platform/window/TestInput.h"
#include "platform/window/TimerClock.h"
#include "support/TempRegistry.h"

namespace {

constexpr int kId = 401;

// Records the manual clock's time at each EN_CHANGE from the field, so tests can check when a step
// came as well as how many there were.
class TDialogish : public TWindow {
 public:
  TDialogish() : TWindow(nullptr, "dialog") { Attr.W = 400, Attr.H = 200; }
  void Changed() { changes.push_back(ManualTimerClockNow()); }
  void CmPrint() { ++prints; }
  std::vector<DWORD> changes;  // the clock's time at each EN_CHANGE
  int prints = 0;
  DECLARE_RESPONSE_TABLE(TDialogish);
};
DEFINE_RESPONSE_TABLE1(TDialogish, TWindow)
EV_CHILD_NOTIFY(kId, EN_CHANGE, Changed), EV_COMMAND(24000 + 300, CmPrint), END_RESPONSE_TABLE;

class RangeSpinEditTest : public ::testing::Test {
 protected:
  // The clock is switched by a free function and not held by the fixture, so TearDown has to
  // switch it back for tests that run later.
  void SetUp() override { UseManualTimerClock(true); }
  void TearDown() override { UseManualTimerClock(false); }
  // Creates the field but no window yet. Settings that matter at set-up must be changed between
  // Make and Show, because set-up replaces the text given here with the settings' value.
  TRangeSpinEdit* Make(const char* text = "0", const char* picture = nullptr) {
    edit_ = new TRangeSpinEdit(&parent_, kId, text, 20, 20, 100, 24, 25);
    if (picture) edit_->Settings.SetPicture(picture);
    return edit_;
  }
  // Reports failure instead of asserting, so that ASSERT_TRUE in the test body ends the test
  // itself.
  bool Show() {
    if (!parent_.Create()) return false;
    parent_.Show(SW_SHOW);
    return true;
  }
  TSpinner& Spinner() { return *edit_->GetSpinner(); }
  POINT ArrowCentre(int arrow) {
    TRect r = Spinner().ArrowRect(arrow);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Press(int arrow, bool down, bool control = false, bool shift = false) {
    SendMouseButton(Spinner(), ArrowCentre(arrow), down, false, shift, control);
  }
  // The step comes with the release; the press alone changes nothing until the repeat timer runs.
  void Click(int arrow) {
    Press(arrow, true);
    Press(arrow, false);
  }

  TempRegistry registry_;
  TApplication app_{"Spins"};
  TDialogish parent_;
  TRangeSpinEdit* edit_ = nullptr;
};

TEST_F(RangeSpinEditTest, FormatsFollowThePicture) {
  struct Case {
    const char* picture;
    std::string format;
    float step;
    float value;
    std::string shown;
  };
  // Digits after a leading point set the decimals and the step, so .2 gives 0.01; the rest of the
  // picture follows the number as it stands. Without decimals the value is cut towards zero, 12.75
  // to 12 and -7.9 to -7. With them printf rounds, and 3.25, a tie that is exact in binary, goes
  // to the even 3.2.
  const Case cases[] = {
      {"", "%ld", 1.0f, 12.75f, "12"},
      {".2", "%.2f", 0.01f, 12.75f, "12.75"},
      {".1 bar", "%.1f bar", 0.1f, 3.25f, "3.2 bar"},
      {"x%s%n", "%ldx%s%n", 1.0f, -7.9f, "-7x%s%n"},  // the picture's text is text, never a format
      {"", "%ld", 1.0f, 3e38f, "2147483647"},         // saturates
      {"", "%ld", 1.0f, -3e38f, "-2147483648"},
  };
  for (const Case& c : cases) {
    // No parent and no window: the format and the shown text depend on the settings alone.
    TRangeSpinEdit e(nullptr, kId, "", 0, 0, 50, 20, 0);
    e.Settings.SetPicture(c.picture);
    EXPECT_EQ(e.GetFormat(), c.format) << c.picture;
    EXPECT_FLOAT_EQ(e.Settings.Step, c.step);
    EXPECT_FLOAT_EQ(e.Settings.LargeStep, 5 * c.step);
    EXPECT_EQ(e.FormatValue(c.value), c.shown) << c.picture;
  }
}

// Text that is not wholly a number is out of range and never 0; the dialogs read 9 characters.
TEST_F(RangeSpinEditTest, OnlyWholeDecimalNumbersAreValues) {
  Make("", ".1 bar");
  ASSERT_TRUE(Show());
  struct Case {
    const char* text;
    bool number;
    float value;
    bool inRange;
  };
  // The range is 0 to 100 with both ends included, so 100 is in range and 100.5 is not. The tail
  // of 3.5 bar is the picture's own and is accepted, while that of 12abc makes the text no number
  // at all.
  const Case cases[] = {
      {"12", true, 12, true},         {"  12.75 ", true, 12.75f, true},
      {"-1", true, -1, false},        {"100", true, 100, true},
      {"100.5", true, 100.5f, false}, {"1e2", true, 100, true},
      {"3.5 bar", true, 3.5f, true},  {"12abc", false, 0, false},
      {"", false, 0, false},          {"abc", false, 0, false},
      {"1,5", false, 0, false},       {"inf", false, 0, false},
      {"nan", false, 0, false},       {"0x10", false, 0, false},
      {"1 2", false, 0, false},       {"1234567890", true, 123456789.0f, false},  // the first 9 characters
      {"1e39", false, 0, false},                                                  // beyond a float
  };
  for (const Case& c : cases) {
    edit_->SetText(c.text);
    // Starts as the opposite of the expected answer, so a GetValue that leaves the flag unset
    // fails.
    bool inRange = !c.inRange;
    float v = edit_->GetValue(&inRange);
    EXPECT_EQ(!std::isnan(v), c.number) << c.text;
    // NaN reports that there is no number, and it compares equal to nothing, so the value is
    // checked just for real numbers.
    if (c.number) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(inRange, c.inRange) << c.text;
  }
}

TEST_F(RangeSpinEditTest, AnArrowClickStepsOnceAndTheTopGreysTheUpArrow) {
  Make("5");
  ASSERT_TRUE(Show());
  EXPECT_EQ(edit_->GetText(), "0");  // set-up shows the settings' value
  edit_->SetText("5");
  Click(TSpinner::Up);
  EXPECT_EQ(edit_->GetText(), "6");
  EXPECT_EQ(parent_.changes.size(), 1u);
  // Sets the value without notifying, as the count of 1 below shows. At the maximum the up arrow
  // is greyed and HitTest no longer finds it, so a click there has no effect.
  edit_->SetValue(100, false, false);
  EXPECT_FALSE(Spinner().IsArrowEnabled(TSpinner::Up));
  EXPECT_TRUE(Spinner().IsArrowEnabled(TSpinner::Down));
  EXPECT_EQ(Spinner().HitTest(TPoint(ArrowCentre(TSpinner::Up))), TSpinner::None);
  Click(TSpinner::Up);
  EXPECT_EQ(edit_->GetText(), "100");
  EXPECT_EQ(parent_.changes.size(), 1u);
  edit_->SetValue(0, false, false);
  EXPECT_FALSE(Spinner().IsArrowEnabled(TSpinner::Down));
  EXPECT_TRUE(Spinner().IsArrowEnabled(TSpinner::Up));
  // At 0 the up arrow was enabled, so its greying now comes from the disabled field, which takes
  // its spinner along.
  edit_->EnableWindow(false);
  EXPECT_FALSE(Spinner().IsWindowEnabled());
  EXPECT_FALSE(Spinner().IsArrowEnabled(TSpinner::Up));
}

// The arrows' pictures: a filled triangle when enabled, an outline when greyed.
TEST_F(RangeSpinEditTest, GreyedArrowsAreDrawnAsOutlines) {
  Make("0");
  ASSERT_TRUE(Show());
  // Paints at once, because the checks below read pixels from the back buffer.
  Spinner().UpdateWindow();
  TRect up = Spinner().ArrowRect(TSpinner::Up), down = Spinner().ArrowRect(TSpinner::Down);
  int ux = (up.left + up.right) / 2, uy = (up.top + up.bottom) / 2;
  int dx = (down.left + down.right) / 2, dy = (down.top + down.bottom) / 2;
  EXPECT_EQ(Spinner().GetBufferPixel(ux, uy), GetSysColor(COLOR_BTNTEXT));        // up: enabled at 0
  EXPECT_EQ(Spinner().GetBufferPixel(dx, dy - 1), GetSysColor(COLOR_BTNFACE));    // down: hollow
  EXPECT_EQ(Spinner().GetBufferPixel(dx, dy + 1), GetSysColor(COLOR_BTNSHADOW));  // its outline tip
  EXPECT_EQ(Spinner().GetBufferPixel(0, 0), GetSysColor(COLOR_WINDOWFRAME));
  // Leaves a picture in the build directory; no check depends on it.
  Spinner().SaveBackBuffer((std::string(TAVREL_BUILD_DIR) + "/spinner.png").c_str());
}

TEST_F(RangeSpinEditTest, KeysStepBySmallLargeAndWholeAmounts) {
  Make("1.00", ".2");
  ASSERT_TRUE(Show());
  // Set-up has replaced the text 1.00 with 0, so the value is set again. Two decimals make the
  // step 0.01 and the large step 0.05, hence 1.05 and then 1.04 below.
  edit_->SetValue(1, false, false);
  SendKey(*edit_, VK_UP, true, false, false, true);  // Ctrl: the large step
  EXPECT_EQ(edit_->GetText(), "1.05");
  SendKey(*edit_, VK_DOWN, true);
  EXPECT_EQ(edit_->GetText(), "1.04");
  SendKey(*edit_, VK_UP, true, false, true, true);  // Ctrl+Shift: the maximum
  EXPECT_EQ(edit_->GetText(), "100.00");
  SendKey(*edit_, VK_DOWN, true, false, true, true);
  EXPECT_EQ(edit_->GetText(), "0.00");
  EXPECT_EQ(parent_.changes.size(), 4u);
  edit_->SetText("junk");  // a field with no number steps from the minimum
  SendKey(*edit_, VK_UP, true);
  // The step lands on the minimum itself and not on 0.01.
  EXPECT_EQ(edit_->GetText(), "0.00");
}

TEST_F(RangeSpinEditTest, LeavingClampsIntoTheRange) {
  // A second field, there to take the focus away from the first.
  auto* other = new TEdit(&parent_, 9, "", 200, 20, 50, 24);
  Make("0");
  ASSERT_TRUE(Show());
  edit_->SetFocus();
  ASSERT_TRUE(PumpMessages([&] { return GetFocus() == edit_->GetHandle(); }, 10000));
  // 0 to -1 selects the whole text, as with EM_SETSEL, so the typed 250 replaces the 0 instead of
  // joining it.
  edit_->SetSelection(0, -1);
  TypeText(*edit_, "250");
  other->SetFocus();
  ASSERT_TRUE(PumpMessages([&] { return GetFocus() == other->GetHandle(); }, 10000));
  EXPECT_EQ(edit_->GetText(), "100");
}

// Held: the first repeat 256 + 35 ms after the press, then every 35 ms, one more on release.
TEST_F(RangeSpinEditTest, AHeldArrowRepeatsAtTheKeyboardRate) {
  Make("0");
  ASSERT_TRUE(Show());
  EXPECT_EQ(TSpinner::RepeatDelayMs(), 256u);
  EXPECT_EQ(TSpinner::RepeatPeriodMs(), 35u);
  Press(TSpinner::Up, true);
  EXPECT_TRUE(Spinner().IsArrowPressed(TSpinner::Up));
  // Capture sends the release to the spinner even when the pointer has left it; it must be given
  // up again afterwards.
  EXPECT_EQ(GetCapture(), Spinner().GetHandle());
  for (int ms = 0; ms < 400; ++ms) AdvanceTimerClock(1);
  Press(TSpinner::Up, false);
  // 291 is 256 + 35, followed by 326, 361 and 396. The next repeat would be due at 431, so the
  // change at 400 comes from the release.
  EXPECT_EQ(parent_.changes, (std::vector<DWORD>{291, 326, 361, 396, 400}));
  EXPECT_EQ(edit_->GetText(), "5");
  EXPECT_EQ(GetCapture(), nullptr);
  AdvanceTimerClock(1000);  // no timer left behind
  EXPECT_EQ(parent_.changes.size(), 5u);
}

TEST_F(RangeSpinEditTest, RepeatsFollowTheProfileAndPauseOffTheArrow) {
  WriteProfileString("windows", "KeyboardDelay", "0");
  WriteProfileString("windows", "KeyboardSpeed", "20");
  Make("0");
  ASSERT_TRUE(Show());
  Press(TSpinner::Up, true);
  AdvanceTimerClock(250 + 200);  // 250 ms, then every 200 ms: one step at 450
  EXPECT_EQ(parent_.changes, (std::vector<DWORD>{450}));
  MoveMouseTo(Spinner(), ArrowCentre(TSpinner::Down));  // off the pressed arrow: raised, no steps
  EXPECT_FALSE(Spinner().IsArrowPressed(TSpinner::Up));
  AdvanceTimerClock(1000);
  EXPECT_EQ(parent_.changes.size(), 1u);
  // The pointer is over the down arrow, yet that one does not step either: a release counts just
  // for the arrow that was pressed.
  SendMouseButton(Spinner(), ArrowCentre(TSpinner::Down), false);  // released off it: no step
  EXPECT_EQ(parent_.changes.size(), 1u);
  WriteProfileString("windows", "KeyboardSpeed", "99");  // beyond Windows' range: the fastest
  // The new speed counts at once, so the profile is read again on this call.
  EXPECT_EQ(TSpinner::RepeatPeriodMs(), 35u);
}

TEST_F(RangeSpinEditTest, SpinnerSitsInsideTheRightEndRightAfterTheField) {
  Make("0");
  ASSERT_TRUE(Show());
  TRect field = edit_->GetWindowRect(), arrows = Spinner().GetWindowRect();
  // The field gives up 15 of its 100 units to the arrows. These are 26 high against the field's
  // 24, standing out by one unit above and one below.
  EXPECT_EQ(field.Width(), 85);
  EXPECT_EQ(arrows.left, field.right);
  EXPECT_EQ(arrows.Width(), 15);
  EXPECT_EQ(arrows.top, field.top - 1);
  EXPECT_EQ(arrows.Height(), 26);
  EXPECT_EQ(GetWindow(*edit_, GW_HWNDNEXT), Spinner().GetHandle());
  // Unlike at set-up, the arrows no longer stand out after a move: their top and height equal the
  // field's.
  edit_->MoveWindow(40, 60, 70, 30);  // the arrows follow, at the field's height
  arrows = Spinner().GetWindowRect();
  field = edit_->GetWindowRect();
  EXPECT_EQ(arrows.left, field.right);
  EXPECT_EQ(arrows.top, field.top);
  EXPECT_EQ(arrows.Height(), 30);
}

std::vector<TPopupItemView> g_menu;
// Index of the menu item to click. Like g_menu it is global because the timer callback cannot
// capture anything.
int g_choose = -1;

TEST_F(RangeSpinEditTest, TheValueMenuListsTheRangeAndTakesOnlyItsOwnChoice) {
  Make("0");
  edit_->Settings.ValueMenu = true;
  ASSERT_TRUE(Show());
  edit_->SetValue(42, false, false);
  g_choose = 17;
  UseManualTimerClock(false);  // the menu runs its own loop on real timers
  // The timer must be running before the click, since the click does not return until the menu has
  // closed. Nothing happens on a tick until a menu is open.
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (!GetOpenPopupMenu(&g_menu)) return;
    KillTimer(nullptr, id);
    ClickOpenPopupItem(g_choose);
  });
  SendMouseButton(*edit_, {10, 10}, true, true);
  // 0 to 100 in steps of 1 with both ends listed makes 101 items. Their ids start at 10000, so
  // item 42 has 10042.
  ASSERT_EQ(g_menu.size(), 101u);
  EXPECT_EQ(g_menu[0].text, "0");
  EXPECT_EQ(g_menu[100].text, "100");
  EXPECT_TRUE(g_menu[42].checked);
  EXPECT_EQ(g_menu[42].id, 10042u);
  // A column holds as many items as caption heights fit on the screen. With 30 to a column, item
  // 30 would be the first of column 1.
  int perColumn = GetSystemMetrics(SM_CYSCREEN) / GetSystemMetrics(SM_CYCAPTION);
  if (perColumn < 101) {
    EXPECT_EQ(g_menu[size_t(perColumn)].column, 1);
  }
  EXPECT_EQ(edit_->GetText(), "17");
  EXPECT_EQ(parent_.changes.size(), 1u);
  // a command id of 10000 or more from elsewhere is no value for the field
  edit_->SendMessage(WM_COMMAND, 10005);
  EXPECT_EQ(edit_->GetText(), "17");
}

TEST_F(RangeSpinEditTest, TheValueMenuOfAWideRangeIsBounded) {
  Make("0");
  ASSERT_TRUE(Show());
  std::vector<std::string> texts;
  int first = 0, ticked = -1;
  edit_->Settings.SetRange(-2147483648.0f, 2147483648.0f);
  edit_->SetValue(1000, false, false);
  edit_->ValueMenuItems(&texts, &first, &ticked);
  ASSERT_EQ(texts.size(), size_t(kMaxValueMenuItems));
  // ticked and first count on the same scale, so their difference is the shown value's index in
  // texts. With about four billion values to choose from, the list has to be a window around that
  // value.
  EXPECT_EQ(texts[size_t(ticked - first)], "1000");  // the shown value is among them
  // An endless range has no number of items. texts still holds the earlier list, so the call must
  // also empty it.
  edit_->Settings.SetRange(0, INFINITY);
  edit_->ValueMenuItems(&texts, &first, &ticked);
  EXPECT_TRUE(texts.empty());
  edit_->Settings.SetRange(0, 10);
  // A step of 0 would never get from 0 to 10, so this list is empty too.
  edit_->Settings.Step = 0;
  edit_->ValueMenuItems(&texts, &first, &ticked);
  EXPECT_TRUE(texts.empty());
}

}  // namespace
