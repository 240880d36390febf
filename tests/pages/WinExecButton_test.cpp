// The WinExec button in the real program: the application object with a device polling a libmodbus
// server, a page holding the button opened in a runtime view, and the button pressed as the operator
// presses it. The command is a recorder that notes its arguments, its open descriptors and its session.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pages/QORButton.h"
#include "pages/QORWExecButton.h"
#include "pages/kvRTView.h"
#include "platform/window/TestInput.h"
#include "shell/AppFixture.h"
#include "shell/QORDocManager.h"
#include "shell/tav32App.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"
#include "support/PageTestSupport.h"
#include "support/RecorderScript.h"

namespace fs = std::filesystem;

namespace {

// The "socket:[inode]" names of this process's open descriptors.
std::vector<std::string> OurSockets() {
  std::vector<std::string> sockets;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    fs::path target = fs::read_symlink(entry.path(), ec);
    if (!ec && target.string().rfind("socket:[", 0) == 0) sockets.push_back(target.string());
  }
  return sockets;
}

class WinExecButton : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    rec = reg.Dir() + "/rec";
    fs::create_directories(rec);
    setenv("REC", rec.c_str(), 1);
    script = reg.Dir() + "/rec.sh";
    std::ofstream(script) << kRecorderScript;
    fs::permissions(script, fs::perms::owner_all);

    ConfigureDevice(LoopbackDevice("modbus/tcp", server.Service(), 1, 20, 100, 2000));
    app = std::make_unique<tav32App>();
    app->InitInstance();
    ASSERT_NE(app->Devices, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server.Connections() > 0 && server.Requests() > 0; }, 20000))
        << "the device polls its server";
    ASSERT_TRUE(app->RegWriteInt("RoleSelectionPrivs", "Defaults", 31));
    lnx = DataDir() + "LNX/";
    fs::create_directories(lnx);
    boxes.clear();
  }
  void TearDown() override {
    app.reset();
    unsetenv("REC");
    AppFixture::TearDown();
  }

  // Opens a page of one WinExec button with the command; its child button once painted.
  QORButton* Open(const std::string& name, const std::string& command) {
    WriteTestPage(lnx + name, [&](LNXDocument& page) {
      auto* b = new QORWExecButton;
      b->SetRect(TRect(100, 100, 400, 250));
      b->SetCommand(command.c_str());
      page.AddControl(b);
    });
    LNXDocument* doc = app->GetDocManager()->OpenPage((lnx + name).c_str());
    if (!doc || doc->GetViews().empty()) return nullptr;
    auto* view = dynamic_cast<kvRTView*>(doc->GetViews().front());
    if (!view) return nullptr;
    EXPECT_TRUE(WaitUntil([&] { return view->WasPaintedOnce(); }, 20000));
    auto* control = dynamic_cast<QORWExecButton*>(view->GetLNXDocument().GetControl(0));
    return control ? dynamic_cast<QORButton*>(control->GetWindow()) : nullptr;
  }
  // A left press and release at the button's centre, as the desktop delivers them.
  static void Press(QORButton& button) {
    TRect r = button.GetClientRect();
    POINT centre{r.Width() / 2, r.Height() / 2};
    ASSERT_TRUE(SendMouseButton(button.GetHandle(), centre, true));
    ASSERT_TRUE(SendMouseButton(button.GetHandle(), centre, false));
  }
  std::vector<std::string> Lines(const char* file) {
    std::ifstream in(rec + "/" + file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  ModbusServer server;
  std::unique_ptr<tav32App> app;
  std::string rec, script, lnx;
};

TEST_F(WinExecButton, PressStartsTheCommandAloneWithNoneOfTheProgramsSockets) {
  QORButton* button = Open("exec.lnx", script);
  ASSERT_NE(button, nullptr);
  const std::vector<std::string> sockets = OurSockets();
  ASSERT_GE(sockets.size(), 2u) << "the device's connection and the server's";

  Press(*button);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(rec + "/done"); }, 20000));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Lines("argv"), std::vector<std::string>{script});  // one argument: the file name
  const std::vector<std::string> listed = Lines("fds");
  EXPECT_GE(listed.size(), 3u);
  for (const std::string& line : listed)
    for (const std::string& mine : sockets) EXPECT_EQ(line.find(mine), std::string::npos) << line;
  for (const std::string& line : listed) EXPECT_EQ(line.find("socket:"), std::string::npos) << line;
  ASSERT_EQ(Lines("sid").size(), 1u);
  EXPECT_EQ(Lines("sid"), Lines("pid"));  // a session of its own
}

TEST_F(WinExecButton, ShellCharactersStartNothingAndTheFailureIsShown) {
  const std::string touched = reg.Dir() + "/pwned";
  const std::string command = script + "; touch " + touched;
  QORButton* button = Open("inject.lnx", command);
  ASSERT_NE(button, nullptr);

  Press(*button);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }, 20000));
  WaitUntil([] { return false; }, 500);  // anything started would have run by now
  EXPECT_FALSE(fs::exists(touched));
  EXPECT_FALSE(fs::exists(rec + "/done"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error: Path not found\nApp: " + command);
  EXPECT_EQ(boxes[0].caption, "Tavrel");
  EXPECT_EQ(boxes[0].type, UINT(MB_ICONEXCLAMATION));

  // a missing program in an existing directory
  boxes.clear();
  const std::string missing = reg.Dir() + "/no-such-program";
  button = Open("missing.lnx", missing);
  ASSERT_NE(button, nullptr);
  Press(*button);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }, 20000));
  EXPECT_EQ(boxes[0].text, "Error: File not found\nApp: " + missing);
  EXPECT_EQ(boxes[0].caption, "Tavrel");
}

}  // namespace
