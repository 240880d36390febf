#pragma once
// Devices under test: an application object with a main window to parent them, a tick clock the
// test moves by hand, devices stepped by the test itself (no worker), and the Modbus requests a
// peer received, decoded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/window/Application.h"
#include "plc/DeviceConfig.h"
#include "plc/QORResults.h"
#include "plc/VPLCBase.h"
#include "support/TempRegistry.h"

// Replaces GetTickCount for its life.
class TManualClock {
 public:
  explicit TManualClock(DWORD start = 1000);
  ~TManualClock();
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;
  void Advance(DWORD ms) { now_ += ms; }
  DWORD Now() const { return now_; }

 private:
  std::atomic<DWORD> now_;
};

// A registry of the test's own, an application object and its main window (created, not shown).
struct TDeviceHost {
  TDeviceHost();
  TempRegistry registry;
  TApplication app{"Devices"};
  TWindow* main = nullptr;  // deleted by the application object
};

// A device whose steps the test takes: Begin sets the state Start would, without a worker.
template <class Device>
class TSteppedDevice : public Device {
 public:
  using Device::Device;
  void Begin() { this->SetState(this->GetScanState() == 1 ? dsConnect : dsIdle); }
  void Step() { this->Poll(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) this->Poll();
  }
};

// A fixture of stepped devices: Connected takes the connect step, ScanNow moves the clock by the
// scan time and takes a step.
template <class Device>
class TDeviceTest : public ::testing::Test {
 protected:
  using TDevice = TSteppedDevice<Device>;
  std::unique_ptr<TDevice> Make(const DeviceConfig& config) {
    return std::make_unique<TDevice>(host_.main, config);
  }
  std::unique_ptr<TDevice> Connected(const DeviceConfig& config) {
    auto d = Make(config);
    d->Begin();
    d->Step();
    EXPECT_EQ(d->GetState(), dsRunning);
    return d;
  }
  void ScanNow(TDevice& d) {
    clock_.Advance(DWORD(d.GetScanTime()));
    d.Step();
  }

  TDeviceHost host_;
  TManualClock clock_;
};

// Typed access through a fresh 256-byte buffer, as the controls use one. Element 0 starts as
// kUntouched (reads) or the value given, so that a failure is seen to leave it alone.
constexpr int32_t kUntouched = 0x5A5A5A5A;
struct TAccess {
  bool ok;
  int32_t value;  // element 0 afterwards
};
TAccess ReadOf(VPLCBase& d, TMemoryType type, int32_t address);
TAccess ReadBitOf(VPLCBase& d, TMemoryType type, int32_t address, uint8_t bit);
bool WriteOf(VPLCBase& d, TMemoryType type, int32_t address, int32_t value);
TAccess WriteBitOf(VPLCBase& d, TMemoryType type, int32_t address, uint8_t bit, int32_t on);
int32_t StatusWord(VPLCBase& d, int32_t word);  // a failure fails the test

// On-scan, on 127.0.0.1.
DeviceConfig LoopbackDevice(const std::string& protocol, const std::string& port, int32_t scanStart,
                            int32_t scanLength, int32_t scanTime = 1000, int32_t timeout = 2000);

// A Modbus/TCP request as a peer received it.
struct ModbusRequest {
  int function = 0;
  int start = 0;  // wire address (register address - 1)
  int count = 0;
  std::vector<uint16_t> values;  // function 16
  bool operator==(const ModbusRequest&) const = default;
};
ModbusRequest DecodeModbus(const std::string& frame);
std::vector<ModbusRequest> DecodeModbus(const std::vector<std::string>& frames);
// The values of the write requests (function 16) among the frames, in order.
std::vector<std::vector<uint16_t>> ModbusWrittenValues(const std::vector<std::string>& frames);
ModbusRequest ModbusRead(int start, int count);
ModbusRequest ModbusWrite(int start, uint16_t value);

// A CAMP request: "04" with address and count, "06" with address and the value written.
struct CampRequest {
  std::string command;
  int address = 0;
  int count = 0;  // "04": registers asked for; "06": words sent
  std::vector<uint16_t> values;
  bool operator==(const CampRequest&) const = default;
};
std::vector<CampRequest> DecodeCamp(const std::vector<std::string>& frames);

// Writes the device record into the registry through the application object (DeviceConfig::Save),
// with a passing one, which also writes the first-start defaults, when there is none.
void ConfigureDevice(const DeviceConfig& record);

// A TCP port on 127.0.0.1 where nothing listens (connects are refused).
std::string RefusingPort();

// A peer on 127.0.0.1 that accepts connections and never answers, and tells when the client has
// closed the connection it holds: a device stuck on it can only end by being stopped.
class TSilentPeer {
 public:
  TSilentPeer();
  ~TSilentPeer();
  TSilentPeer(const TSilentPeer&) = delete;
  TSilentPeer& operator=(const TSilentPeer&) = delete;
  std::string Service() const { return std::to_string(port_); }
  bool WaitConnected(DWORD timeoutMs = 5000);  // a connection was accepted
  bool WaitClosed(DWORD timeoutMs = 5000);     // and the client has closed it since
  // True when no connection made to this peer is still open on the client's side (none made at
  // all counts too).
  bool NoConnectionLeftOpen(DWORD timeoutMs = 5000);

 private:
  int listen_ = -1, conn_ = -1;
  uint16_t port_ = 0;
};

// Waits (bounded) until pred is true, delivering messages meanwhile; answers pred's last value.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs = 5000);
