#include "shell/OwlMain.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/window/Window.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"

namespace {

const std::string kCaption = "Abnormal Termination of Tavrel";
constexpr UINT kBoxType = MB_YESNO | MB_ICONSTOP | MB_TASKMODAL;

int RunOwlMain() {
  char arg0[] = "tavrel";
  char* argv[] = {arg0, nullptr};
  return OwlMain(1, argv);
}

// Starts the Qt side so that timers can be set before the first run.
void WarmUp() {
  TApplication warm("warm-up");
}

// A timer that ends the run it fires in (with a status, or an exception), once.
UINT_PTR g_timer = 0;
int g_quitStatus = 0;
void QuitTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostQuitMessage(g_quitStatus);
}
void ThrowTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  throw TXOwl("Boom in a handler");
}
void ThrowOtherTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  throw 42;
}
void EndNextRunWith(int status) {
  g_quitStatus = status;
  g_timer = SetTimer(nullptr, 0, 10, QuitTick);
}

using OwlMainTest = AppFixture;

TEST_F(OwlMainTest, AbnormalStatusAsksToRestartAndYesRunsAFreshApplication) {
  WarmUp();
  WriteDefaultPage();
  EndNextRunWith(3);
  answer = [](const std::string& text) {
    if (text.starts_with("Tavrel status : 3")) {
      EndNextRunWith(7);  // the restarted run ends with 7
      return IDYES;
    }
    return IDNO;
  };
  EXPECT_EQ(RunOwlMain(), 7);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Tavrel status : 3\nDo you want to restart?");
  EXPECT_EQ(boxes[0].caption, kCaption);
  EXPECT_EQ(boxes[0].type, kBoxType);
  EXPECT_EQ(boxes[1].text, "Tavrel status : 7\nDo you want to restart?");
  EXPECT_EQ(GetApplicationObject(), nullptr);
}

TEST_F(OwlMainTest, NoReturnsTheStatusAndANormalEndAsksNothing) {
  WarmUp();
  WriteDefaultPage();
  EndNextRunWith(3);
  EXPECT_EQ(RunOwlMain(), 3);
  EXPECT_EQ(boxes.size(), 1u);
  boxes.clear();
  EndNextRunWith(0);
  EXPECT_EQ(RunOwlMain(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OwlMainTest, AnExceptionShowsItsTextReturnsMinusOneAndStopsWhatTheRunStarted) {
  WarmUp();
  WriteDefaultPage();
  struct Case {
    TIMERPROC tick;
    std::string line;
  } cases[] = {{ThrowTick, "Boom in a handler"}, {ThrowOtherTick, "Unknown Exception"}};
  for (const Case& c : cases) {
    boxes.clear();
    SetTimer(nullptr, 0, 10, c.tick);
    // one device, stuck on a PLC that never answers, until the run's end stops it
    TSilentPeer plc;
    ConfigureDevice(LoopbackDevice("modbus/tcp", plc.Service(), 1, 10, 10, 0));
    EXPECT_EQ(RunOwlMain(), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.line + "\nDo you want to restart?");
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(boxes[0].type, kBoxType);
    EXPECT_TRUE(plc.NoConnectionLeftOpen());  // the device was stopped on the way out
    EXPECT_EQ(Splash, nullptr);
    EXPECT_EQ(GetApplicationObject(), nullptr);
  }
}

}  // namespace
