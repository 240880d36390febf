/*
 * Checks the device record: its values when cleared or built from arguments, its trip through the
 * registry, the trimming of blanks, and the registry key made from a device's number. The registry
 * tests save one record and load it into a second one that was given nothing but the device
 * number, so equal fields must have come from the registry. Fields flattens a record to one
 * string, so one comparison covers all ten values and a failure prints them.
 */
#include "plc/DeviceConfig.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/AppFixture.h"
#include "shell/tav32App.h"

namespace {

using DeviceConfigTest = AppFixture;

// Every field, in the record's order, printable on a failure.
std::string Fields(const DeviceConfig& c) {
  return c.Name + "|" + c.Address + "|" + c.Port + "|" + c.Protocol + "|" + std::to_string(c.ScanStart) +
         "|" + std::to_string(c.ScanLength) + "|" + std::to_string(c.DeviceNumber) + "|" +
         std::to_string(c.ScanTime) + "|" + std::to_string(c.Timeout) + "|" + std::to_string(c.ScanState);
}

TEST(DeviceConfig, ClearedAndFullRecords) {
  DeviceConfig cleared;
  EXPECT_EQ(Fields(cleared), "||||1|1|-1|10|0|0");
  DeviceConfig full(3, "Press", "camp/tcp", "10.0.0.7", "1505");
  // The constructor takes the protocol before the address and port, while Fields prints it after
  // them.
  EXPECT_EQ(Fields(full), "Press|10.0.0.7|1505|camp/tcp|400|400|3|1000|10000|1");
  DeviceConfig copy = full;
  EXPECT_EQ(Fields(copy), Fields(full));
  copy.Clear();
  EXPECT_EQ(Fields(copy), Fields(cleared));
  EXPECT_EQ(full.Name, "Press");
}

TEST_F(DeviceConfigTest, SaveThenLoadGivesTheRecordBackFromItsOwnKey) {
  tav32App app;
  DeviceConfig saved(6, "Kiln", "modbus/tcp", "plc-7.plant", "502");
  saved.ScanStart = 40001;
  saved.ScanLength = 250;
  saved.ScanTime = 250;
  saved.Timeout = 0;
  saved.Save();
  char text[64];
  // Keys count from 1 and device numbers from 0, so device 6 is stored under Device07.
  ASSERT_TRUE(app.RegReadString("Name", "Devices\\Device07", text, sizeof text));
  EXPECT_STREQ(text, "Kiln");
  EXPECT_EQ(app.RegReadInt("ScanStart", "Devices\\Device07"), 40001);

  DeviceConfig loaded;
  loaded.DeviceNumber = 6;
  loaded.Load();
  EXPECT_EQ(Fields(loaded), Fields(saved));

  DeviceConfig first;  // the first-start record of device 01
  first.DeviceNumber = 0;
  first.Load();
  EXPECT_EQ(first.Name, "Device01");
  EXPECT_EQ(first.Address, "0.0.0.0");
  EXPECT_EQ(first.ScanState, 0);
}

// Blanks around an address or port are not part of it: " 0.0.0.0" is the unused address, and a
// blank-padded address or port reaches the device as written without them.
TEST_F(DeviceConfigTest, BlanksAroundAddressAndPortAreNotPartOfThem) {
  tav32App app;
  DeviceConfig saved(2, "Mixer", "modbus/tcp", " \t10.0.0.7  ", " 502\t");
  saved.Save();
  DeviceConfig loaded;
  loaded.DeviceNumber = 2;
  loaded.Load();
  EXPECT_EQ(loaded.Address, "10.0.0.7");
  EXPECT_EQ(loaded.Port, "502");
  // Line ends count as blanks too, but a blank between other characters stays.
  const char* cases[][2] = {{"", ""}, {"   ", ""}, {" a b ", "a b"}, {"\r\nplc\n", "plc"}, {"x", "x"}};
  for (auto& c : cases) EXPECT_EQ(TrimBlanks(c[0]), c[1]) << "[" << c[0] << "]";
}

TEST(DeviceConfig, FormatDeviceKeyWritesTwoDigitsAndNeverPastItsBuffer) {
  struct Case {
    int number;
    const char* key;
  } cases[] = {{1, "Devices\\Device01"},
               {8, "Devices\\Device08"},
               {12, "Devices\\Device12"},
               {0, "Devices\\Device00"},
               {100, "Devices\\Device10"}};  // 100 does not fit 17
  for (const Case& c : cases) {
    char buffer[20];
    std::memset(buffer, '#', sizeof buffer);
    // The key has 14 fixed characters and two digits, so with its terminating zero it fills 17
    // bytes and buffer[17] is the first byte that must stay untouched.
    EXPECT_EQ(FormatDeviceKey(buffer, c.number), 16) << c.number;
    EXPECT_STREQ(buffer, c.key);
    EXPECT_EQ(buffer[17], '#');
  }
  char wide[32];
  // With room for 18 bytes the third digit is kept.
  EXPECT_EQ(FormatDeviceKey(wide, 100, sizeof wide), 17);
  EXPECT_STREQ(wide, "Devices\\Device100");
}

}  // namespace
