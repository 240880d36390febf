#pragma once
// The application object's tests: a registry file and a data directory of their own, a command
// line, and message boxes answered and recorded.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pages/LNXDocument.h"
#include "pages/PageClasses.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "support/TempRegistry.h"

struct TBoxSeen {
  std::string text, caption;
  UINT type;
};

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (reg.Dir() + "/data").c_str(), 1);
    SetProgramArguments(std::vector<std::string>{"tavrel"});
    SetMessageBoxHook([this](const std::string& t, const std::string& c, UINT type) {
      boxes.push_back({t, c, type});
      return answer ? answer(t) : IDNO;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    unsetenv("XDG_DATA_HOME");
  }
  void Args(std::vector<std::string> rest) {
    rest.insert(rest.begin(), "tavrel");
    SetProgramArguments(rest);
  }
  std::string DataDir() const { return reg.Dir() + "/data/tavrel/"; }
  // The page that run mode Running opens at start (the first-start "LNXDir" and "DefaultPage"),
  // an empty page.
  void WriteDefaultPage() {
    RegisterPageClasses();
    std::filesystem::create_directories(DataDir() + "LNX");
    LNXDocument page;
    page.SetDocPath((DataDir() + "LNX/default.lnx").c_str());
    ASSERT_TRUE(page.Commit(true));
  }
  size_t BoxesSaying(const std::string& text) const {
    size_t n = 0;
    for (const TBoxSeen& b : boxes) n += b.text == text;
    return n;
  }

  TempRegistry reg;
  std::vector<TBoxSeen> boxes;
  std::function<int(const std::string& text)> answer;
};
