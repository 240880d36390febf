/*
 * Opens topics of a small help file, written anew for each test, and reads the outcome back
 * through GetHelpWindowState. TearDown sends HELP_QUIT, so no help window carries over into the
 * next test.
 */
#include "platform/services/WinHelp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/window/Application.h"
#include "support/TempRegistry.h"

namespace {

class WinHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = registry_.Dir() + "/Tavrel.hlp";
    std::ofstream(file_)
        << "TAVREL HELP 1\n@topic contents Contents\nIndex.\n@topic helponhelp Using Help\nHow.\n"
           "@topic 24332 Open\nOpens.\n";
  }
  void TearDown() override { WinHelp(nullptr, nullptr, HELP_QUIT, 0); }
  // Declared before app_, so it is built first and destroyed after it.
  TempRegistry registry_;
  TApplication app_{"Help"};
  std::string file_;
};

TEST_F(WinHelpTest, OpensTheTopicAskedForAndQuitCloses) {
  struct Case {
    UINT command;
    uintptr_t data;
    const char* title;
    bool found;
  } cases[] = {{HELP_CONTEXT, 24332, "Open", true},
               {HELP_CONTEXT, 999, "Contents", false},  // no topic: the contents, with a note
               {HELP_INDEX, 0, "Contents", true},
               {HELP_HELPONHELP, 0, "Using Help", true}};
  // Nothing quits between the cases, so each call after the first finds the help window already
  // open.
  for (const Case& c : cases) {
    ASSERT_TRUE(WinHelp(nullptr, file_.c_str(), c.command, c.data)) << c.data;
    THelpWindowState s = GetHelpWindowState();
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.file, file_);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.found, c.found);
    // The number asked for is kept even when no topic has it: 999 shows Contents, with found false
    // and context 999.
    EXPECT_EQ(s.context, c.command == HELP_CONTEXT ? uint32_t(c.data) : 0u);
  }
  EXPECT_TRUE(WinHelp(nullptr, file_.c_str(), HELP_QUIT, 0));
  PumpPendingMessages();
  EXPECT_FALSE(GetHelpWindowState().open);
}

TEST_F(WinHelpTest, AFileThatCannotBeReadFails) {
  EXPECT_FALSE(WinHelp(nullptr, (registry_.Dir() + "/none.hlp").c_str(), HELP_INDEX, 0));
  // This file exists but lacks the first line that the good file starts with.
  std::ofstream(registry_.Dir() + "/bad.hlp") << "not help\n";
  EXPECT_FALSE(WinHelp(nullptr, (registry_.Dir() + "/bad.hlp").c_str(), HELP_CONTEXT, 24332));
  EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_INDEX, 0));
  EXPECT_FALSE(GetHelpWindowState().open);
}

}  // namespace
