/*
 * Runs the application's message loop on scripted messages and checks how it ends: by a quit
 * status, by the main window closing or by an exception. The script posts its messages once the
 * main window exists, Run delivers them in order, and the handlers record what arrived. Two
 * further tests cover the message box hook and the program directory. The temporary registry is
 * declared before the application, so it outlives it.
 */
#include "platform/window/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/window/MessageBox.h"
#include "support/TempRegistry.h"

namespace {

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_THROW = WM_USER + 2;
constexpr UINT WM_EATEN = WM_USER + 3;

// An application whose main window posts what the test asks for, then the loop ends.
class TScriptApp : public TApplication {
 public:
  explicit TScriptApp(std::function<void(TScriptApp&)> script)
      : TApplication("Script"), script_(std::move(script)) {}
  // Sees a message before its handler does. Returning true ends the matter there, so WM_EATEN is
  // recorded in seen but never reaches EvEaten.
  bool ProcessAppMsg(MSG& msg) override {
    seen.push_back(msg.message);
    return msg.message == WM_EATEN;
  }
  LRESULT EvPing(WPARAM w, LPARAM) {
    pings.push_back(int(w));
    mutexHeldInHandler = GetMessageLoopMutex().IsOwnedByCaller();
    // The number sent picks the way out: 99 quits with status 5, 3 closes the main window, and
    // other values are just recorded.
    if (w == 99) PostQuitMessage(5);
    if (w == 3) GetMainWindow()->SendMessage(WM_CLOSE);
    return 0;
  }
  LRESULT EvThrow(WPARAM, LPARAM) { throw TXOwl("handler failed"); }
  LRESULT EvEaten(WPARAM, LPARAM) {
    eatenReached = true;
    return 0;
  }
  std::vector<UINT> seen;
  std::vector<int> pings;
  bool eatenReached = false;
  bool mutexHeldInHandler = false;

 protected:
  void InitMainWindow() override {
    TApplication::InitMainWindow();
    // Runs after the base class has made the main window and before the loop starts, so what the
    // script posts waits in the queue.
    script_(*this);
  }

 private:
  std::function<void(TScriptApp&)> script_;
  DECLARE_RESPONSE_TABLE(TScriptApp);
};
DEFINE_RESPONSE_TABLE1(TScriptApp, TApplication)
EV_MESSAGE(WM_PING, EvPing), EV_MESSAGE(WM_THROW, EvThrow), EV_MESSAGE(WM_EATEN, EvEaten), END_RESPONSE_TABLE;

TEST(Application, RunEndsWithTheQuitStatusAfterDeliveringWhatCameBefore) {
  TempRegistry reg;
  TScriptApp app([](TScriptApp&) {
    PostAppMessage(WM_PING, 1);
    PostAppMessage(WM_EATEN);
    PostAppMessage(WM_PING, 99);  // quits with 5
  });
  EXPECT_EQ(app.Run(), 5);
  EXPECT_EQ(app.pings, (std::vector<int>{1, 99}));
  EXPECT_FALSE(app.eatenReached);  // ProcessAppMsg took it
  // Holds the eaten message too but no quit message.
  EXPECT_EQ(app.seen, (std::vector<UINT>{WM_PING, WM_EATEN, WM_PING}));
}

TEST(Application, ClosingTheMainWindowEndsTheLoopWithZero) {
  TempRegistry reg;
  TScriptApp app([](TScriptApp&) { PostAppMessage(WM_PING, 3); });  // 3 closes the main window
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.pings, std::vector<int>{3});
  // Closing destroys the window but leaves its object in place, so it can still be asked whether
  // it is created.
  ASSERT_NE(app.GetMainWindow(), nullptr);
  EXPECT_FALSE(app.GetMainWindow()->IsCreated());
  EXPECT_TRUE(app.mutexHeldInHandler);
  // Handlers run with the mutex held. Once Run has returned, the calling thread must no longer own
  // it.
  EXPECT_FALSE(GetMessageLoopMutex().IsOwnedByCaller());
}

TEST(Application, AHandlersExceptionLeavesRun) {
  TempRegistry reg;
  TScriptApp app([](TScriptApp&) {
    PostAppMessage(WM_THROW);
    PostAppMessage(WM_PING, 1);  // not delivered: the loop ended first
  });
  try {
    app.Run();
    FAIL() << "no exception";
  } catch (const TXBase& e) {
    EXPECT_EQ(e.why(), "handler failed");
  }
  EXPECT_TRUE(app.pings.empty());
}

TEST(Application, AFreshApplicationObjectRunsAgainAndOldMessagesAreGone) {
  TempRegistry reg;
  {
    TScriptApp first([](TScriptApp&) { PostAppMessage(WM_PING, 99); });
    EXPECT_EQ(first.Run(), 5);
    // Posted after the first loop has ended. If it outlived its application, the second run would
    // record 7 before 99.
    PostAppMessage(WM_PING, 7);  // left behind when the object ends
  }
  TScriptApp second([](TScriptApp&) { PostAppMessage(WM_PING, 99); });
  EXPECT_EQ(GetApplicationObject(), &second);
  EXPECT_EQ(second.Run(), 5);
  EXPECT_EQ(second.pings, std::vector<int>{99});
}

TEST(Application, MessageBoxHookAnswersAndRecords) {
  TempRegistry reg;
  TApplication app("Boxes");
  struct Box {
    std::string text, caption;
    UINT type;
  };
  std::vector<Box> boxes;
  SetMessageBoxHook([&](const std::string& t, const std::string& c, UINT type) {
    boxes.push_back({t, c, type});
    // The mask strips the icon bits, so MB_YESNO | MB_ICONQUESTION still compares equal to
    // MB_YESNO.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  });
  EXPECT_EQ(MessageBox(nullptr, "Sure?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Done", nullptr, MB_OK), IDOK);
  // The hook refers to the local boxes, so it is removed before they go out of scope.
  SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Sure?");
  EXPECT_EQ(boxes[0].caption, "Question");
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes[1].caption, "Error");  // Windows' caption when none is given
}

TEST(Application, ProgramDirectoryEndsWithASeparator) {
  std::string dir = GetProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Searching backwards from position 0 can match only at the start, so this tests that the file
  // name begins with the directory.
  EXPECT_EQ(GetProgramFileName().rfind(dir, 0), 0u);
}

}  // namespace
