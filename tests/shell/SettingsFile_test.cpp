// The settings file at start: one that cannot be read is said once (message box and standard error,
// naming file and line) and kept byte for byte; a read-only one is not written; the first start's
// defaults reach the file in one replacement, however the start is cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <random>

#include "AppFixture.h"
#include "platform/store/RegistryText.h"
#include "shell/tav32App.h"
#include "support/ProgramRun.h"

namespace {

std::string DeepKey(int levels) {
  std::string line = "[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < levels; ++i) line += "\\k";
  return line + "]\n";
}

using SettingsFileTest = AppFixture;

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsSaidOnceAtStartAndKept) {
  struct Case {
    const char* what;
    std::string text;
    const char* where;  // in the message, after the file's path
  } cases[] = {
      {"bad line", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=dword:1\ngarbage\n", ": line 4: "},
      {"UTF-16 export", std::string("\xFF\xFEW\0i\0n\0", 8), ": line 1: UTF-16"},
      {"10,000 levels", "REGEDIT4\n\n" + DeepKey(10000) + "\"V\"=dword:1\n", ": line 3: a key nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    reg.Write(c.text);
    testing::internal::CaptureStderr();
    { tav32App app; }
    std::string err = testing::internal::GetCapturedStderr();
    const std::string where = reg.Path() + c.where;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(where), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].type & MB_ICONEXCLAMATION, 0u);
    EXPECT_NE(err.find(where), std::string::npos) << err;
    EXPECT_EQ(reg.Read(), c.text);
  }
}

TEST_F(SettingsFileTest, AReadOnlyFileIsNotGivenTheDefaultsAndTheFailureIsSaid) {
  const std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"N\"=dword:00000001\n";
  reg.Write(text);
  ASSERT_EQ(::chmod(reg.Path().c_str(), 0444), 0);
  testing::internal::CaptureStderr();
  { tav32App app; }
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(reg.Path() + ": the file is read-only"), std::string::npos) << boxes[0].text;
  EXPECT_NE(err.find("read-only"), std::string::npos) << err;
  EXPECT_EQ(reg.Read(), text);
  struct stat st {};
  ASSERT_EQ(::stat(reg.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SettingsFileTest, AByteOrderMarkedFileIsUsedAsItIs) {
  reg.Write(
      "\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters\\Defaults]\n"
      "\"GridSpacing\"=dword:00000032\n");
  const std::string before = reg.Read();
  tav32App app;
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(app.RegReadInt("GridSpacing", "Defaults"), 50);
  EXPECT_EQ(reg.Read(), before);  // not a first start: nothing written
}

// The real program killed at random moments of its first start: the file is the old one or the
// complete set of defaults, never a part of it.
TEST_F(SettingsFileTest, AFirstStartKilledAtAnyMomentLeavesTheOldFileOrTheWholeSet) {
  { tav32App reference; }
  const std::string complete = reg.Read();
  ASSERT_NE(complete.find("Device08"), std::string::npos);
  const std::string old = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Other]\n\"Kept\"=dword:00000001\n";
  const std::string oldWithDefaults = [&] {
    TRegKeyNode root;
    EXPECT_TRUE(ParseRegistryText(complete, root, nullptr));
    regtree::SetValue(regtree::ChildOrNew(root, "Other"), "Kept", REG_DWORD, std::string("\1\0\0\0", 4));
    return FormatRegistryText(root);
  }();
  std::mt19937 random(12345);
  int sawOld = 0, sawComplete = 0;
  for (int i = 0; i < 60; ++i) {
    const bool fromNothing = i % 2 == 0;
    if (fromNothing)
      ::unlink(reg.Path().c_str());
    else
      reg.Write(old);
    {
      TProgramRun run({"TAVREL_REGISTRY=" + reg.Path(), "XDG_DATA_HOME=" + reg.Dir() + "/data"});
      ASSERT_GT(run.Pid(), 0);
      ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 60000)(random)));
      run.Signal(SIGKILL);
      run.Wait();
    }
    std::string now = reg.Read();
    if (now == (fromNothing ? "" : old)) {
      ++sawOld;
    } else {
      EXPECT_EQ(now, fromNothing ? complete : oldWithDefaults) << "kill " << i;
      ++sawComplete;
    }
  }
  // Both outcomes were reached (the kills fell before and after the write).
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawComplete, 0);
}

}  // namespace
