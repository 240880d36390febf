/*
 * Drives a decorated frame, with a toolbar docked in a harbor and a status bar at the bottom, by
 * sending it messages and checking what comes out. The fixture registers the resources first and
 * then builds and shows the frame. Clicks, menu choices and accelerator keys become commands,
 * which the frame's response table routes into its commands list; tests read that list after
 * PumpPendingMessages. Enabling runs the other way: CeOff reads offEnabled, and IdleAction or
 * EnableMenuCommands carries the answer to buttons or menu items. The last two tests need no frame
 * and cover drop handles and mailing through a script on the PATH.
 */
#include "platform/frame/DecoratedFrame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/frame/ButtonGadget.h"
#include "platform/frame/DockableControlBar.h"
#include "platform/frame/StatusBar.h"
#include "platform/frame/TextGadget.h"
#include "platform/services/Mailer.h"
#include "platform/window/Application.h"
#include "platform/window/DropFiles.h"
#include "platform/window/TestInput.h"
#include "support/TempRegistry.h"

namespace {

// CM_ON is also the id of the bitmap that the buttons share. The tool commands have no handler in
// the frame.
constexpr UINT CM_ON = 9701, CM_OFF = 9702, CM_TOOL_A = 9703, CM_TOOL_B = 9704;
constexpr int kMenuId = 9700;

constexpr TMenuItemRes kSep = {MF_SEPARATOR, 0, nullptr};
constexpr TMenuItemRes kEnd = {MF_END, 0, nullptr};
// The table is flat: entries after a popup belong to it until an end entry. "&On" and "O&ff" are
// therefore in File, and the separators stand between the two popups.
const TMenuItemRes kMenu[] = {{MF_POPUP, 0, "&File"},
                              {0, CM_ON, "&On"},
                              {0, CM_OFF, "O&ff"},
                              kEnd,
                              kSep,
                              kSep,
                              kSep,
                              kSep,
                              {MF_POPUP, 0, "&Help"},
                              {0, CM_TOOL_A, "&A"},
                              kEnd};
const TAccelRes kAccels[] = {{FVIRTKEY | FCONTROL, 'O', CM_ON}, {FVIRTKEY, VK_F3, CM_OFF}};
// The part before the line break is the status bar hint, the part after it the tooltip.
const TStringRes kHints[] = {{CM_ON, "Turns it on\nOn"}, {CM_OFF, "Turns it off\nOff"}};
const char* const kGlyphRows[] = {"kk", "kk"};
const TPaletteEntry kGlyphPalette[] = {{'k', RGB(0, 0, 0)}};
const TPixmapRes kGlyph{2, 2, kGlyphPalette, kGlyphRows, 0, 0};

class TTestFrame : public TDecoratedFrame {
 public:
  TTestFrame() : TDecoratedFrame(nullptr, "Test Frame", nullptr, true) {}
  void CmOn() { commands.push_back(CM_ON); }
  void CmOff() { commands.push_back(CM_OFF); }
  // Runs when a button or menu item for CM_OFF is being updated. Changing offEnabled alone alters
  // no button; the next IdleAction does.
  void CeOff(TCommandEnabler& ce) { ce.Enable(offEnabled); }
  // Copies each name into a string before DragFinish, because the handle answers no more queries
  // after that.
  void EvDropFiles(TDropInfo drop) {
    char name[300];
    for (UINT i = 0; i < drop.DragQueryFileCount(); ++i) {
      drop.DragQueryFile(i, name, sizeof name);
      dropped.push_back(name);
    }
    drop.DragFinish();
  }
  std::vector<UINT> commands;
  std::vector<std::string> dropped;
  bool offEnabled = false;
  DECLARE_RESPONSE_TABLE(TTestFrame);
};
DEFINE_RESPONSE_TABLE1(TTestFrame, TDecoratedFrame)
EV_COMMAND(CM_ON, CmOn), EV_COMMAND(CM_OFF, CmOff),
    EV_COMMAND_ENABLE(CM_OFF, CeOff), EV_WM_DROPFILES, END_RESPONSE_TABLE;

// Packs the centre of r as mouse messages carry it, x in the low word and y in the high word: left
// 10 and width 24 give x = 22.
LPARAM At(const TRect& r) {
  return LPARAM(MAKELONG(WORD(r.left + r.Width() / 2), WORD(r.top + r.Height() / 2)));
}

class DecoratedFrameTest : public ::testing::Test {
 protected:
  // Resources are registered before anything refers to their ids, and the bars are inserted before
  // Create, so the frame is created with its decorations in place.
  void SetUp() override {
    AddMenuResource(kMenuId, kMenu);
    AddAccelResource(kMenuId, kAccels);
    AddStringResources(kHints);
    AddBitmapResource(CM_ON, kGlyph);
    frame_ = new TTestFrame;
    frame_->AssignMenu(kMenuId);
    frame_->SetAccelerators(kMenuId);
    app_.SetMainWindow(frame_);
    harbor_ = new THarbor(*frame_);
    frame_->Insert(*harbor_, TDecoratedFrame::Top);
    bar_ = new TDockableControlBar(harbor_);
    // The first argument is the bitmap and the second the command, which is also the id that
    // Button looks up.
    bar_->Insert(*new TButtonGadget(CM_ON, CM_ON));
    bar_->Insert(*new TButtonGadget(CM_ON, CM_OFF));
    bar_->Insert(*new TSeparatorGadget(6));
    // The two exclusive buttons stand next to each other and form one group, in which this one
    // starts pressed.
    bar_->Insert(*new TButtonGadget(CM_ON, CM_TOOL_A, TButtonGadget::Exclusive, false, TButtonGadget::Down));
    bar_->Insert(*new TButtonGadget(CM_ON, CM_TOOL_B, TButtonGadget::Exclusive));
    harbor_->Insert(*bar_, alTop);
    status_ = new TStatusBar(frame_);
    status_->Attr.Id = IDW_STATUSBAR;
    status_->Insert(*new TTextGadget(0, TGadget::Recessed, TTextGadget::Right, 6, "Ready"));
    frame_->Insert(*status_, TDecoratedFrame::Bottom);
    ASSERT_TRUE(frame_->Create());
    frame_->Show(SW_SHOWNORMAL);
    // The fixed width of 640 is what the status bar test measures the hint area against.
    frame_->MoveWindow(0, 0, 640, 400);
    PumpPendingMessages();
  }
  TGadget* Button(UINT id) { return bar_->GadgetWithId(int(id)); }

  TempRegistry registry_;
  TApplication app_{"Test"};
  TTestFrame* frame_ = nullptr;
  THarbor* harbor_ = nullptr;
  TDockableControlBar* bar_ = nullptr;
  TStatusBar* status_ = nullptr;
};

TEST_F(DecoratedFrameTest, ButtonsFollowTheirEnablersAndPostTheirCommands) {
  // Tests run no idle loop, so the enablers have to be asked by hand. Until this call the buttons
  // need not reflect them.
  bar_->IdleAction();
  EXPECT_TRUE(Button(CM_ON)->GetEnabled());
  EXPECT_FALSE(Button(CM_OFF)->GetEnabled());     // its enabler says no
  EXPECT_FALSE(Button(CM_TOOL_B)->GetEnabled());  // nothing handles it

  const TRect on = Button(CM_ON)->GetBounds();
  SendMessage(bar_->HWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(on));
  SendMessage(bar_->HWindow, WM_LBUTTONUP, 0, At(on));
  // a greyed button ignores the click
  const TRect off = Button(CM_OFF)->GetBounds();
  SendMessage(bar_->HWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(off));
  SendMessage(bar_->HWindow, WM_LBUTTONUP, 0, At(off));
  // SendMessage delivers the clicks at once, but the resulting command is posted and reaches the
  // frame only when the queue is pumped.
  PumpPendingMessages();
  EXPECT_EQ(frame_->commands, std::vector<UINT>{CM_ON});

  frame_->offEnabled = true;
  bar_->IdleAction();
  EXPECT_TRUE(Button(CM_OFF)->GetEnabled());
  // a press that leaves the button before the release is no click
  SendMessage(bar_->HWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(off));
  // The release lands on CM_ON, which was not the button pressed, so neither command may be
  // posted.
  SendMessage(bar_->HWindow, WM_MOUSEMOVE, MK_LBUTTON, At(on));
  SendMessage(bar_->HWindow, WM_LBUTTONUP, 0, At(on));
  PumpPendingMessages();
  EXPECT_EQ(frame_->commands, std::vector<UINT>{CM_ON});
}

TEST_F(DecoratedFrameTest, EnteringAButtonShowsItsHintInTheStatusBar) {
  SendMessage(bar_->HWindow, WM_MOUSEMOVE, 0, At(Button(CM_OFF)->GetBounds()));
  EXPECT_EQ(status_->GetHintText(), "Turns it off");
  SendMessage(bar_->HWindow, WM_MOUSEMOVE, 0, At(Button(CM_ON)->GetBounds()));
  EXPECT_EQ(status_->GetHintText(), "Turns it on");
  EXPECT_EQ(static_cast<TButtonGadget*>(Button(CM_ON))->GetToolTipText(), "On");
  // Called directly in place of the pointer really leaving the bar; the hint must not stay behind.
  bar_->MouseLeftWindow();
  EXPECT_EQ(status_->GetHintText(), "");
}

TEST_F(DecoratedFrameTest, MenuSelectionShowsHintsAndClosingClearsThem) {
  SendMessage(frame_->HWindow, WM_MENUSELECT, MAKELONG(CM_OFF, 0), 0);
  // The selection names the item, and the idle message follows as it does while an open menu waits
  // for input.
  SendMessage(frame_->HWindow, WM_ENTERIDLE, MSGF_MENU, 0);
  EXPECT_EQ(status_->GetHintText(), "Turns it off");
  // Flags of 0xFFFF with no menu handle are how Windows reports that the menu has closed.
  SendMessage(frame_->HWindow, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
  EXPECT_EQ(status_->GetHintText(), "");
}

TEST_F(DecoratedFrameTest, ExclusiveButtonsStayPressedOneAtATime) {
  auto* a = static_cast<TButtonGadget*>(Button(CM_TOOL_A));
  auto* b = static_cast<TButtonGadget*>(Button(CM_TOOL_B));
  EXPECT_EQ(a->GetButtonState(), TButtonGadget::Down);
  // Setting one button down must release the other, in both directions, without any click.
  b->SetButtonState(TButtonGadget::Down);
  EXPECT_EQ(a->GetButtonState(), TButtonGadget::Up);
  a->SetButtonState(TButtonGadget::Down);
  EXPECT_EQ(b->GetButtonState(), TButtonGadget::Up);
}

TEST_F(DecoratedFrameTest, MenuItemsAreGreyedByTheirEnablers) {
  HMENU file = frame_->FindMenuPopup("&File");
  ASSERT_NE(file, nullptr);
  // Asks the enablers for the items of this popup. ChooseMenuCommand then refuses the greyed
  // CM_OFF, and only CM_ON reaches the frame.
  frame_->EnableMenuCommands(file);
  EXPECT_EQ(GetMenuState(file, CM_ON, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(file, CM_OFF, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_FALSE(frame_->ChooseMenuCommand(CM_OFF));
  EXPECT_TRUE(frame_->ChooseMenuCommand(CM_ON));
  PumpPendingMessages();
  EXPECT_EQ(frame_->commands, std::vector<UINT>{CM_ON});
}

TEST_F(DecoratedFrameTest, StatusPanesAreAsWideAsTheirCharactersAndTheHintAreaTakesTheRest) {
  TGadget* hint = status_->GetHintGadget();
  TGadget* pane = status_->NextGadget(*hint);
  ASSERT_NE(pane, nullptr);
  TSize s;
  pane->GetDesiredSize(s);
  EXPECT_EQ(pane->GetBounds().Width(), s.cx);
  // Six characters at 1.3 times the average width, rounded down per character, plus 6 pixels. With
  // an average of 7 that is 7 * 13 / 10 = 9, and 6 * 9 + 6 = 60.
  EXPECT_EQ(s.cx, 6 * (status_->GetAverageCharWidth() * 13 / 10) + 6);
  EXPECT_GT(hint->GetBounds().Width(), 640 / 2);
  EXPECT_LE(pane->GetBounds().right, status_->GetClientRect().right);
}

TEST_F(DecoratedFrameTest, PaletteDocksRightOfTheToolbarAndLeavesWhenRemoved) {
  auto* palette = new TDockableControlBar(harbor_);
  palette->Insert(*new TButtonGadget(CM_ON, CM_TOOL_B));
  TRect tb = bar_->GetWindowRect();
  // One toolbar width from the left on the top row, so the palette should touch the toolbar's
  // right edge.
  TPoint where(tb.Width(), 0);
  harbor_->Insert(*palette, alTop, &where);
  PumpPendingMessages();
  TRect pr = palette->GetWindowRect();
  EXPECT_EQ(pr.top, tb.top);
  EXPECT_EQ(pr.left, tb.right);
  EXPECT_TRUE(palette->IsWindowVisible());
  // Removing undocks and hides the palette but does not destroy the object, which is still queried
  // below.
  harbor_->Remove(*palette);
  EXPECT_FALSE(harbor_->IsDocked(*palette));
  EXPECT_FALSE(palette->IsWindowVisible());
}

TEST_F(DecoratedFrameTest, DroppedFilesArriveInOrder) {
  frame_->DragAcceptFiles(true);
  ASSERT_TRUE(DropFilesOnWindow(frame_->HWindow, {"/tmp/a.lnx", "/tmp/b.LNX"}));
  PumpPendingMessages();
  EXPECT_EQ(frame_->dropped, (std::vector<std::string>{"/tmp/a.lnx", "/tmp/b.LNX"}));
}

TEST_F(DecoratedFrameTest, AcceleratorsSendTheirCommandsWhileEnabled) {
  // A failed lookup must leave the table from SetUp in force, or the keys below would send
  // nothing.
  EXPECT_FALSE(frame_->SetAccelerators(9799));             // no such table
  ASSERT_TRUE(PressKey(bar_->HWindow, 'O', false, true));  // from any window of the frame
  ASSERT_TRUE(PressKey(frame_->HWindow, 'O'));             // without Ctrl it is no accelerator
  ASSERT_TRUE(PressKey(frame_->HWindow, VK_F3));           // its command is greyed
  frame_->offEnabled = true;
  ASSERT_TRUE(PressKey(frame_->HWindow, VK_F3));
  PumpPendingMessages();
  // CM_ON comes from Ctrl+O, and CM_OFF from the second F3 only.
  EXPECT_EQ(frame_->commands, (std::vector<UINT>{CM_ON, CM_OFF}));
}

TEST(DropFiles, QueriesAreBoundedAndStaleHandlesRefused) {
  HDROP d = MakeDrop({"/x/long-name.lnx"}, POINT{3, 4});
  char small[5];
  // The index 0xFFFFFFFF asks for the number of files. A null buffer asks for a name's length
  // without its terminator, here 16.
  EXPECT_EQ(DragQueryFile(d, 0xFFFFFFFFu, nullptr, 0), 1u);
  EXPECT_EQ(DragQueryFile(d, 0, nullptr, 0), 16u);
  // Five bytes hold four characters and the terminator, and the count returned leaves the
  // terminator out.
  EXPECT_EQ(DragQueryFile(d, 0, small, sizeof small), 4u);
  EXPECT_STREQ(small, "/x/l");
  EXPECT_EQ(DragQueryFile(d, 1, small, sizeof small), 0u);
  POINT p;
  EXPECT_TRUE(DragQueryPoint(d, &p));
  EXPECT_EQ(p.x, 3);
  DragFinish(d);
  EXPECT_EQ(DragQueryFile(d, 0xFFFFFFFFu, nullptr, 0), 0u);
  DragFinish(d);  // twice is harmless
}

TEST(Mailer, SendsThroughXdgEmailWhenItIsOnThePath) {
  TempRegistry registry;
  TApplication app("Mail");
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  // With only the temporary directory on the PATH, an xdg-email installed on the machine cannot be
  // found.
  setenv("PATH", registry.Dir().c_str(), 1);
  TMailer mailer;
  EXPECT_FALSE(mailer.IsMAPIAvailable());
  EXPECT_FALSE(mailer.SendDocuments(nullptr, "/tmp/x.lnx", "x"));
  // a stand-in xdg-email that records its arguments
  const std::string script = registry.Dir() + "/xdg-email", log = registry.Dir() + "/args";
  // The script names its shell by full path and uses only shell built-ins, so it runs with the
  // reduced PATH. One argument per line shows whether a name with a space stayed whole.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << log << "\n";
  chmod(script.c_str(), 0755);
  // The same mailer object now finds the script, so the PATH is searched at each call and not once
  // at construction.
  EXPECT_TRUE(mailer.IsMAPIAvailable());
  TEventSemaphore ended(true, false);
  std::atomic<bool> ok{false};
  EXPECT_TRUE(mailer.SendDocuments(nullptr, "/tmp/page 1.lnx", "Main Page", [&](bool good) {
    // The result is stored before the event is set, so it is ready when the wait returns. It is
    // atomic because the callback may run on another thread.
    ok = good;
    ended.Set();
  }));
  ASSERT_EQ(WaitFor(ended, 30000), WAIT_OBJECT_0);
  EXPECT_TRUE(ok);
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "--subject\nMain Page\n--attach\n/tmp/page 1.lnx\n");
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
