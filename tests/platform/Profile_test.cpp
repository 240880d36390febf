/*
 * Checks that GetProfileInt reads both numbers written as text by WriteProfileString and a
 * REG_DWORD stored directly in the registry, and falls back to the caller's default when the
 * section or key is absent.
 */
#include "platform/store/Profile.h"

#include <gtest/gtest.h>

#include "platform/store/Registry.h"
#include "support/TempRegistry.h"

namespace {

TEST(Profile, NumbersAreReadAsWindowsReadsThemAndMissingKeysGiveTheDefault) {
  TempRegistry reg;
  struct Case {
    const char* text;
    UINT expected;
  };
  const Case cases[] = {
      {"35", 35}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {"-5", 0}, {"0x1F", 31}, {"99999999999", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    // The default passed below is 31, so the 0 expected for "abc" and "-5" shows that a present
    // value without a usable number does not fall back to it.
    ASSERT_TRUE(WriteProfileString("windows", "KeyboardSpeed", c.text)) << c.text;
    EXPECT_EQ(GetProfileInt("windows", "KeyboardSpeed", 31), c.expected) << c.text;
  }
  EXPECT_EQ(GetProfileInt("windows", "KeyboardDelay", 2), 2u);
  EXPECT_EQ(GetProfileInt("nosection", "KeyboardDelay", 7), 7u);
  // A null string removes the key, so the default comes back.
  ASSERT_TRUE(WriteProfileString("windows", "KeyboardSpeed", nullptr));
  EXPECT_EQ(GetProfileInt("windows", "KeyboardSpeed", 31), 31u);

  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\windows", 0,
                           nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  DWORD three = 3;
  RegSetValueEx(k, "KeyboardDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
  RegCloseKey(k);
  EXPECT_EQ(GetProfileInt("Windows", "keyboarddelay", 2), 3u);  // names are case-insensitive
}

}  // namespace
