#include "plc/QORPLCArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/store/Registry.h"
#include "plc/CTIVirtualPLC.h"
#include "plc/MBUSVirtualPLC.h"
#include "shell/AppFixture.h"
#include "shell/tav32App.h"
#include "support/CampServer.h"
#include "support/DeviceTestSupport.h"
#include "support/ModbusServer.h"

namespace {

DeviceConfig Record(int32_t number, const std::string& protocol, const std::string& port) {
  DeviceConfig c = LoopbackDevice(protocol, port, 1, 10, 10, 2000);
  c.DeviceNumber = number;
  return c;
}

TAccess TableRead(QORPLCArray& t, int32_t number, TMemoryType type, int32_t address) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = kUntouched;
  bool ok = t.Read(number, type, address, r);
  return {ok, *r.GetLongPtr(0)};
}

using QORPLCArrayTest = AppFixture;

TEST_F(QORPLCArrayTest, LoadMakesADeviceOfEveryUsableRecordOnly) {
  ModbusServer modbus;
  CampServer camp;
  modbus.SetRegister(0, 1234);
  camp.SetRegister(1, 0xFFFE);
  ConfigureDevice(Record(0, "modbus/tcp", modbus.Service()));
  ConfigureDevice(Record(1, "camp/tcp", camp.Service()));
  ConfigureDevice(Record(2, "Modbus/TCP", modbus.Service()));  // protocols compare exactly
  ConfigureDevice(Record(3, "modbus/tcp", ""));
  DeviceConfig any = Record(4, "modbus/tcp", modbus.Service());
  any.Address = "0.0.0.0";  // the first-start address: on Linux it would reach this machine
  ConfigureDevice(any);
  any.DeviceNumber = 5;
  any.Address = "0";
  ConfigureDevice(any);
  ConfigureDevice(Record(6, "modbus/tcp", RefusingPort()));  // device 8 keeps its first-start record

  tav32App app;
  app.InitInstance();
  QORPLCArray& t = *app.Devices;
  EXPECT_EQ(t.GetEntryCount(), 8);
  EXPECT_NE(dynamic_cast<MBUSVirtualPLC*>(t.GetDevice(0)), nullptr);
  EXPECT_NE(dynamic_cast<CTIVirtualPLC*>(t.GetDevice(1)), nullptr);
  for (int32_t n : {2, 3, 4, 5, 7}) EXPECT_EQ(t.GetDevice(n), nullptr) << "device " << n;
  ASSERT_NE(t.GetDevice(6), nullptr);
  EXPECT_EQ(t.GetDevice(0)->GetParent(), app.GetMainWindow());

  ASSERT_TRUE(WaitUntil([&] { return TableRead(t, 0, mtAnalog16, 1).value == 1234; }));
  ASSERT_TRUE(WaitUntil([&] { return TableRead(t, 1, mtAnalog16, 1).value == -2; }));
  EXPECT_EQ(modbus.Connections(), 1u);  // neither the any-address nor the misspelt protocol connected

  // the unreachable PLC: its statistics still read, its memory does not
  ASSERT_TRUE(
      WaitUntil([&] { return TableRead(t, 6, mtStatus, TDeviceStatistics::SocketErrors).value > 0; }));
  EXPECT_EQ(TableRead(t, 6, mtStatus, TDeviceStatistics::LastSocketError).value, WSAECONNREFUSED);
  EXPECT_FALSE(TableRead(t, 6, mtAnalog16, 1).ok);

  for (int32_t n : {-1, 8, 9, 2, 3, 4, 7}) {
    QORResults r(256, 0);
    *r.GetLongPtr(0) = kUntouched;
    EXPECT_FALSE(t.Read(n, mtStatus, 0, r)) << n;
    EXPECT_FALSE(t.Write(n, mtAnalog16, 1, r)) << n;
    EXPECT_FALSE(t.ReadBit(n, mtDigital, 1, 0, r)) << n;
    EXPECT_FALSE(t.WriteBit(n, mtDigital, 1, 0, r)) << n;
    EXPECT_EQ(*r.GetLongPtr(0), kUntouched) << n;
  }

  QORResults w(256, 0);
  *w.GetLongPtr(0) = 77;
  EXPECT_TRUE(t.Write(0, mtAnalog16, 2, w));
  *w.GetLongPtr(0) = 1;
  EXPECT_TRUE(t.WriteBit(1, mtDigital, 3, 4, w));
  EXPECT_TRUE(WaitUntil([&] { return modbus.Register(1) == 77; }));
  EXPECT_TRUE(WaitUntil([&] { return camp.Register(3) == 0x0010; }));
  EXPECT_TRUE(WaitUntil([&] { return TableRead(t, 0, mtAnalog16, 2).value == 77; }));
  QORResults bit(256, 0);
  EXPECT_TRUE(WaitUntil([&] { return t.ReadBit(1, mtDigital, 3, 4, bit) && *bit.GetLongPtr(0) == 1; }));
  EXPECT_TRUE(t.StopAll());
  EXPECT_EQ(t.GetDevice(0)->GetState(), dsStopped);
  EXPECT_EQ(t.GetDevice(6)->GetState(), dsStopped);
}

// Blanks around an address or port are no part of it: " 0.0.0.0" is the unused address (no device),
// a padded numeric address connects, and neither asks the resolver for a name.
TEST_F(QORPLCArrayTest, BlanksAroundAddressesNeverMakeANameLookUp) {
  std::atomic<int> lookUps{0};
  WSASetHostResolver([&](const char*, std::vector<uint32_t>*) {
    ++lookUps;
    return WSAHOST_NOT_FOUND;
  });
  ModbusServer modbus;
  modbus.SetRegister(0, 99);
  DeviceConfig unused = Record(0, "modbus/tcp", modbus.Service());
  unused.Address = " 0.0.0.0";
  ConfigureDevice(unused);
  DeviceConfig padded = Record(1, "modbus/tcp", " " + modbus.Service() + " ");
  padded.Address = "\t127.0.0.1  ";
  ConfigureDevice(padded);
  {
    tav32App app;
    app.InitInstance();
    QORPLCArray& t = *app.Devices;
    EXPECT_EQ(t.GetDevice(0), nullptr);
    ASSERT_NE(t.GetDevice(1), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return TableRead(t, 1, mtAnalog16, 1).value == 99; }));
    EXPECT_TRUE(t.StopAll());
  }
  EXPECT_EQ(lookUps, 0);
  EXPECT_EQ(modbus.Connections(), 1u);
  WSASetHostResolver(nullptr);
}

TEST_F(QORPLCArrayTest, OffscanMakesNoDeviceAndRefusesEveryAccess) {
  ModbusServer modbus;
  ConfigureDevice(Record(0, "modbus/tcp", modbus.Service()));
  Args({"/C"});
  tav32App app;
  app.InitInstance();
  ASSERT_NE(app.Devices, nullptr);
  EXPECT_EQ(app.Devices->GetRunMode(), Offscan);
  EXPECT_EQ(app.Devices->GetEntryCount(), 0);
  EXPECT_FALSE(app.Devices->Load());
  EXPECT_FALSE(TableRead(*app.Devices, 0, mtStatus, 0).ok);
  EXPECT_EQ(modbus.Connections(), 0u);
  EXPECT_TRUE(app.Devices->StopAll());
}

TEST_F(QORPLCArrayTest, MissingValuesLoadAsFailuresAndTheDeviceBoundsThem) {
  tav32App app;
  app.InitInstance();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, (app.BaseKey + "Devices").c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKey(key, "Device06"), ERROR_SUCCESS);
  RegCloseKey(key);
  DeviceConfig c;
  c.DeviceNumber = 5;
  c.Load();
  EXPECT_EQ(c.Name, "");
  EXPECT_EQ(c.Address, "");
  EXPECT_EQ(c.Port, "");
  EXPECT_EQ(c.Protocol, "");
  for (int32_t v : {c.ScanStart, c.ScanLength, c.ScanTime, c.Timeout, c.ScanState}) EXPECT_EQ(v, -999);

  c.Name = "Loose";
  c.Address = "127.0.0.1";
  c.Port = RefusingPort();
  c.Protocol = "modbus/tcp";
  ASSERT_TRUE(app.Devices->CreateDevice(c));
  auto* d = dynamic_cast<TPolledPLC*>(app.Devices->GetDevice(5));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetScanLength(), 0);
  EXPECT_EQ(d->GetScanTime(), 10);
  EXPECT_EQ(d->GetTimeout(), 0);
  EXPECT_EQ(d->GetState(), dsIdle);  // ScanState -999 is off-scan
}

TEST_F(QORPLCArrayTest, SlotsRelaysAndReplacedEntries) {
  tav32App app;
  app.InitInstance();
  QORPLCArray& t = *app.Devices;
  ASSERT_EQ(t.GetEntryCount(), 8);  // the first-start records: no device
  for (int32_t n : {-1, 9}) EXPECT_FALSE(t.CreateDevice(Record(n, "modbus/tcp", RefusingPort()))) << n;
  EXPECT_EQ(t.GetEntryCount(), 8);

  EXPECT_EQ(t.GetName(2), "x");
  EXPECT_EQ(t.GetProtocol(2), "x");
  EXPECT_EQ(t.GetScanStart(2), -1);
  EXPECT_EQ(t.StartDevice(2), 0u);
  t.SetName(2, "nothing there");  // does nothing

  DeviceConfig c = Record(8, "camp/tcp", RefusingPort());
  c.ScanStart = 40;
  c.ScanLength = 12;
  ASSERT_TRUE(t.CreateDevice(c));  // slot 8 exists although loading fills 0 to 7
  EXPECT_EQ(t.GetEntryCount(), 9);
  EXPECT_TRUE(TableRead(t, 8, mtStatus, 0).ok);
  EXPECT_EQ(t.GetProtocol(8), "camp/tcp");
  EXPECT_EQ(t.GetAddress(8), "127.0.0.1");
  EXPECT_EQ(t.GetPort(8), c.Port);
  EXPECT_EQ(t.GetScanStart(8), 40);
  EXPECT_EQ(t.GetScanLength(8), 12);
  EXPECT_EQ(t.GetDeviceNumber(8), 8);
  t.SetName(8, "Boiler");
  t.SetScanStart(8, 41);
  t.SetPort(8, "1505");
  EXPECT_EQ(t.GetName(8), "Boiler");
  EXPECT_EQ(t.GetScanStart(8), 41);
  EXPECT_EQ(t.GetPort(8), "1505");

  HWND old = t.GetDevice(8)->GetHandle();
  t.SetDevice(8, nullptr);  // the table owns its devices: the one replaced goes
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(t.GetDevice(8), nullptr);
  EXPECT_FALSE(TableRead(t, 8, mtStatus, 0).ok);
}

TEST_F(QORPLCArrayTest, DevicesThatEndedWithTheMainWindowAreNotTouchedAgain) {
  ModbusServer modbus;
  ConfigureDevice(Record(0, "modbus/tcp", modbus.Service()));
  auto app = std::make_unique<tav32App>();
  app->InitInstance();
  HWND device = app->Devices->GetDevice(0)->GetHandle();
  ASSERT_TRUE(WaitUntil([&] { return TableRead(*app->Devices, 0, mtAnalog16, 1).ok; }));
  app.reset();  // stops the devices, deletes the main window and with it the device windows, then the table
  EXPECT_FALSE(IsWindow(device));
}

}  // namespace
